// The text of one INI file as lines, so that changing a key rewrites only that
// line and keeps everything else (comments, order, unknown sections) as it was.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mvini {

// Section and key names: blanks at either end do not count, case does not.
bool SameName(std::string_view a, std::string_view b);
// The name as SameName compares it: without the blanks at its ends, in lower case.
std::string FoldedName(std::string_view name);

// A value as reading gives it back once written: a line end would split it
// into two lines, so it becomes a space.
std::string ReadBack(std::string_view value);

class IniDocument {
 public:
  static IniDocument Parse(std::string_view text);
  std::string Serialize() const;

  // The value of the first matching key of the first matching section (names
  // compared without case), trimmed and without one pair of enclosing quotes.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Sets a key, adding it (and its section) when missing. False when the
  // document stays as it was: the key is there and already reads as the
  // value would (its line then keeps its spelling, spacing and quotes).
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // True when the key is there and already reads as the value would.
  bool Holds(std::string_view section, std::string_view key, std::string_view value) const;
  // Removes the key from its section, so that it reads as missing; the
  // section stays. False when the key was not there.
  bool Remove(std::string_view section, std::string_view key);
  // The names of the section's keys, in file order, each once.
  std::vector<std::string> KeysOf(std::string_view section) const;

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    Kind kind = Kind::Other;
    std::string text;  // the line as it stands in the file, without line end
    std::string name;  // section or key name, trimmed
    std::string value;  // key value, trimmed
  };
  static Line ParseLine(std::string_view text);
  // Index of the section header, or npos.
  size_t FindSection(std::string_view section) const;
  // Index of the first line of the key in the section starting at
  // sectionLine, or npos.
  size_t FindKey(size_t sectionLine, std::string_view key) const;

  std::vector<Line> lines_;
  std::vector<size_t> sections_;  // the section headers' lines, in file order
  bool crlf_ = false;
};

}  // namespace mvini
