// Reading and writing the keys of one section of the parameter INI, with the
// value forms the file uses and the clamps that keep read values in range.
#pragma once
#include <algorithm>
#include <string>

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

 private:
  const std::string& path_;
  const char* name_;
};

// Key prefixes of the channels 0..3.
inline const char* ChannelPrefix(int channel) {
  static const char* const prefixes[4] = {"RC_", "GM_", "BY_", "K_"};
  return prefixes[channel];
}

}  // namespace mvparams
