// Line-preserving INI parsing and editing.
#include "ini_document.h"

namespace mvini {
namespace {
constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A value as reading gives it back: a line end would split it into two
// lines, so it becomes a space.
std::string readBack(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// The value of a key line (already trimmed) without one pair of enclosing quotes.
std::string_view unquoted(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

// A value as it stands in its line. A value that reading would change
// (blanks at either end, a pair of quotes around it) goes between quotes,
// which reading takes off again.
std::string storedValue(std::string_view value) {
  std::string out = readBack(value);
  const bool blankEnd = !out.empty() && (trim(out).size() != out.size());
  const bool quoted = out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front();
  return blankEnd || quoted ? '"' + out + '"' : out;
}
}  // namespace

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
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == npos ? npos : end - pos);
    pos = end == npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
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

size_t IniDocument::FindSection(std::string_view section) const {
  std::string_view wanted = trim(section);
  for (size_t i : sections_)
    if (sameName(lines_[i].name, wanted)) return i;
  return npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  size_t start = FindSection(section);
  if (start == npos) return std::nullopt;
  std::string_view wanted = trim(key);
  for (size_t i = start + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::Key || !sameName(line.name, wanted)) continue;
    return std::string(unquoted(line.value));
  }
  return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view sectionName = trim(section);
  std::string_view keyName = trim(key);
  std::string text = std::string(keyName) + "=" + storedValue(value);
  size_t start = FindSection(sectionName);
  if (start == npos) {
    sections_.push_back(lines_.size());
    lines_.push_back(ParseLine("[" + std::string(sectionName) + "]"));
    lines_.push_back(ParseLine(text));
    return true;
  }
  size_t insertAt = start + 1;
  for (size_t i = start + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
    Line& line = lines_[i];
    if (line.kind != Kind::Key) continue;
    if (sameName(line.name, keyName)) {
      if (unquoted(line.value) == readBack(value)) return false;
      // The key keeps the spelling it already has in the file.
      line = ParseLine(line.name + "=" + storedValue(value));
      return true;
    }
    insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), ParseLine(text));
  for (size_t& i : sections_)
    if (i >= insertAt) ++i;
  return true;
}

}  // namespace mvini
