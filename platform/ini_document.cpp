// Line-preserving INI parsing and editing.
#include "ini_document.h"

#include <algorithm>

namespace mvini {
namespace {
constexpr size_t npos = std::string::npos;

// Only spaces and tabs count as blanks, so "  a b\t" gives "a b" and a line of nothing but blanks
// gives an empty view.
std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Only A to Z fold, with no locale, so any byte outside them, including every non-ASCII byte, must
// match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameAsciiCase(std::string_view a, std::string_view b) {
  // Giving both ranges makes names of different lengths unequal instead of reading past the
  // shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// The value of a key line (already trimmed) without one pair of enclosing quotes.
std::string_view unquoted(std::string_view v) {
  // The quotes must be the same kind at both ends: 'x" stays as it is, and a lone " (size 1) is
  // kept.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

// A value as it stands in its line. A value that reading would change
// (blanks at either end, a pair of quotes around it) goes between quotes,
// which reading takes off again.
std::string storedValue(std::string_view value) {
  // The check looks at the text after ReadBack, since that is what a later read compares. For
  // example " a" is stored as " a" in double quotes, which trim keeps and unquoted gives back as "
  // a". The value 'x' becomes 'x' in double quotes, so reading still returns 'x'.
  std::string out = ReadBack(value);
  const bool blankEnd = !out.empty() && (trim(out).size() != out.size());
  const bool quoted = out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front();
  return blankEnd || quoted ? '"' + out + '"' : out;
}
}  // namespace

bool SameName(std::string_view a, std::string_view b) { return sameAsciiCase(trim(a), trim(b)); }

std::string FoldedName(std::string_view name) {
  std::string out(trim(name));
  std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
  return out;
}

// Each line end becomes its own space, so "a\r\nb" reads back as "a  b" with two spaces.
std::string ReadBack(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// Blank lines and ; or # comments stay Other lines, known only by their text. A header with no ']'
// takes the rest of the line as its name ("[abc" gives "abc"). A line without '=' is a key whose
// whole body is its name and whose value is empty.
IniDocument::Line IniDocument::ParseLine(std::string_view text) {
  Line line;
  line.text = std::string(text);
  std::string_view body = trim(text);
  if (body.empty() || body[0] == ';' || body[0] == '#') return line;
  if (body[0] == '[') {
    size_t close = body.find(']');
    line.kind = Kind::Section;
    line.name = std::string(trim(body.substr(1, close == npos ? npos : close - 1)));
    return line;
  }
  line.kind = Kind::Key;
  size_t eq = body.find('=');
  line.name = std::string(trim(body.substr(0, eq)));
  if (eq != npos) line.value = std::string(trim(body.substr(eq + 1)));
  return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  size_t pos = 0;
  // The loop stops once pos reaches the end, so a final line end adds no empty line. Empty text
  // gives no lines at all.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == npos ? npos : end - pos);
    pos = end == npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      // Only the first line decides the line end used by Serialize. A '\r' on any later line is
      // dropped and that line is written with the first line's ending.
      if (doc.lines_.empty()) doc.crlf_ = true;
    }
    doc.lines_.push_back(ParseLine(line));
    if (doc.lines_.back().kind == Kind::Section) doc.sections_.push_back(doc.lines_.size() - 1);
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out;
  const char* eol = crlf_ ? "\r\n" : "\n";
  for (const Line& line : lines_) {
    out += line.text;
    out += eol;
  }
  return out;
}

// When a section header repeats, the first one with the name wins.
size_t IniDocument::FindSection(std::string_view section) const {
  std::string_view wanted = trim(section);
  for (size_t i : sections_)
    if (sameAsciiCase(lines_[i].name, wanted)) return i;
  return npos;
}

size_t IniDocument::FindKey(size_t sectionLine, std::string_view key) const {
  if (sectionLine == npos) return npos;
  std::string_view wanted = trim(key);
  // The scan stops at the next header, so a key under a later header of the same name is never
  // found.
  for (size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
    if (lines_[i].kind == Kind::Key && sameAsciiCase(lines_[i].name, wanted)) return i;
  return npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  size_t i = FindKey(FindSection(section), key);
  if (i == npos) return std::nullopt;
  return std::string(unquoted(lines_[i].value));
}

bool IniDocument::Holds(std::string_view section, std::string_view key, std::string_view value) const {
  size_t i = FindKey(FindSection(section), key);
  return i != npos && unquoted(lines_[i].value) == ReadBack(value);
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view sectionName = trim(section);
  std::string_view keyName = trim(key);
  size_t start = FindSection(sectionName);
  if (start == npos) {
    // A missing section goes at the end. Its header index is recorded before the push, so it
    // points at the header line.
    sections_.push_back(lines_.size());
    lines_.push_back(ParseLine("[" + std::string(sectionName) + "]"));
    lines_.push_back(ParseLine(std::string(keyName) + "=" + storedValue(value)));
    return true;
  }
  if (size_t i = FindKey(start, keyName); i != npos) {
    if (unquoted(lines_[i].value) == ReadBack(value)) return false;
    // The key keeps the spelling it already has in the file.
    lines_[i] = ParseLine(lines_[i].name + "=" + storedValue(value));
    return true;
  }
  // A new key goes after the section's last key, before blank lines and
  // comments that lead to the next section.
  size_t insertAt = start + 1;
  for (size_t i = start + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
    if (lines_[i].kind == Kind::Key) insertAt = i + 1;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                ParseLine(std::string(keyName) + "=" + storedValue(value)));
  // Every header at or after the new line moves down one, keeping sections_ in step with lines_.
  for (size_t& i : sections_)
    if (i >= insertAt) ++i;
  return true;
}

bool IniDocument::Remove(std::string_view section, std::string_view key) {
  const size_t start = FindSection(section);
  bool removed = false;
  // Every line of the key in its section goes: a second one would read next.
  for (size_t i; (i = FindKey(start, key)) != npos; removed = true) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t& s : sections_)
      if (s > i) --s;
  }
  return removed;
}

std::vector<std::string> IniDocument::KeysOf(std::string_view section) const {
  std::vector<std::string> keys;
  const size_t start = FindSection(section);
  if (start == npos) return keys;
  for (size_t i = start + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i)
    if (lines_[i].kind == Kind::Key && FindKey(start, lines_[i].name) == i) keys.push_back(lines_[i].name);
  return keys;
}

}  // namespace mvini
