// Reading and writing the keys of one section of the parameter INI, with the
// value forms the file uses and the clamps that keep read values in range.
#pragma once
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "mvplatform/ini.h"
#include "mvplatform/numtext.h"

namespace mvparams {

class Section {
 public:
  Section(const std::string& path, const char* name) : path_(path), name_(name) {}

  int Int(const std::string& key, int def) const { return IniGetInt(path_.c_str(), name_, key.c_str(), def); }
  // An integer brought into lo..hi.
  int Clamped(const std::string& key, int def, int lo, int hi) const { return std::clamp(Int(key, def), lo, hi); }
  // 1 for any nonzero number.
  int Flag(const std::string& key, int def) const { return Int(key, def) != 0 ? 1 : 0; }
  // NaN and infinities read as the default (the INI layer sees to that).
  double Double(const std::string& key, double def) const {
    return IniGetDouble(path_.c_str(), name_, key.c_str(), def);
  }
  std::string Text(const std::string& key, const std::string& def) const {
    return IniGetString(path_.c_str(), name_, key.c_str(), def.c_str());
  }

  void PutInt(const std::string& key, int value) const { IniWriteInt(path_.c_str(), name_, key.c_str(), value); }
  void PutDouble(const std::string& key, double value) const {
    IniWriteDouble(path_.c_str(), name_, key.c_str(), value);
  }
  void PutText(const std::string& key, const std::string& value) const {
    IniWriteString(path_.c_str(), name_, key.c_str(), value.c_str());
  }
  // A run of keys beginning with `prefix` that is one setting, saved whole:
  // a counted list, whose other keys go, or a table of fixed length.
  void PutList(const std::string& prefix, const std::vector<IniListItem>& items) const {
    IniWriteList(path_.c_str(), name_, prefix.c_str(), items);
  }
  void PutTable(const std::string& prefix, const std::vector<IniListItem>& items) const {
    IniWriteTable(path_.c_str(), name_, prefix.c_str(), items);
  }

 private:
  const std::string& path_;
  const char* name_;
};

// One INI key of a record: its field, its form and, when the key is missing,
// either a constant default or the field's current value. Integers read are
// clamped to lo..hi; a flag reads as 1 for any nonzero number.
template <typename R>
struct Field {
  enum class Form { Int, Flag, Double };
  const char* key;
  Form form;
  int32_t R::*integer;
  double R::*real;
  double def;
  bool current;
  int lo, hi;
};

template <typename R>
constexpr Field<R> IntKey(const char* key, int32_t R::*m, int def, int lo = INT_MIN, int hi = INT_MAX) {
  return {key, Field<R>::Form::Int, m, nullptr, static_cast<double>(def), false, lo, hi};
}
template <typename R>
constexpr Field<R> CurrentIntKey(const char* key, int32_t R::*m, int lo = INT_MIN, int hi = INT_MAX) {
  return {key, Field<R>::Form::Int, m, nullptr, 0.0, true, lo, hi};
}
template <typename R>
constexpr Field<R> FlagKey(const char* key, int32_t R::*m, int def) {
  return {key, Field<R>::Form::Flag, m, nullptr, static_cast<double>(def), false, 0, 1};
}
template <typename R>
constexpr Field<R> DoubleKey(const char* key, double R::*m, double def) {
  return {key, Field<R>::Form::Double, nullptr, m, def, false, 0, 0};
}
template <typename R>
constexpr Field<R> CurrentDoubleKey(const char* key, double R::*m) {
  return {key, Field<R>::Form::Double, nullptr, m, 0.0, true, 0, 0};
}

template <typename R, size_t N>
void ReadFields(const Section& s, R& r, const Field<R> (&fields)[N]) {
  for (const auto& f : fields) {
    if (f.form == Field<R>::Form::Double) {
      r.*f.real = s.Double(f.key, f.current ? r.*f.real : f.def);
      continue;
    }
    const int def = f.current ? r.*f.integer : static_cast<int>(f.def);
    r.*f.integer = f.form == Field<R>::Form::Flag ? s.Flag(f.key, def) : s.Clamped(f.key, def, f.lo, f.hi);
  }
}

template <typename R, size_t N>
void WriteFields(const Section& s, const R& r, const Field<R> (&fields)[N]) {
  for (const auto& f : fields) {
    if (f.form == Field<R>::Form::Double)
      s.PutDouble(f.key, r.*f.real);
    else
      s.PutInt(f.key, f.form == Field<R>::Form::Flag ? (r.*f.integer != 0 ? 1 : 0) : r.*f.integer);
  }
}

// Key prefixes of the channels 0..3.
inline const char* ChannelPrefix(int channel) {
  static const char* const prefixes[4] = {"RC_", "GM_", "BY_", "K_"};
  return prefixes[channel];
}

}  // namespace mvparams
