// The bounded line reader of the dialogs' text files, against a plain
// character-by-character reading of the same rule.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mvdialogs/linereader.h"

namespace {

// fgets into a buffer of limit + 1 characters, in text mode (CR LF is LF).
std::vector<std::string> Reference(const std::string& text, size_t limit) {
  std::string cooked;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) cooked += text[i];
  std::vector<std::string> out;
  size_t i = 0;
  while (i < cooked.size()) {
    std::string line;
    while (i < cooked.size() && cooked[i] != '\n' && line.size() < limit) line += cooked[i++];
    if (i < cooked.size() && cooked[i] == '\n') ++i;  // a line of `limit` characters keeps its end too
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> Read(const std::string& text, size_t limit) {
  std::istringstream in(text);
  mvtext::LineReader reader(in, limit);
  std::vector<std::string> out;
  for (std::string line; reader.Next(&line);) out.push_back(line);
  return out;
}

TEST(LineReader, PiecesAtTheirBoundsAndLineEnds) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", "", {}},
      {"no end on the last line", "ab\ncd", {"ab", "cd"}},
      {"CR LF", "ab\r\n\r\ncd\r\n", {"ab", "", "cd"}},
      {"a lone CR stays", "a\rb\n", {"a\rb"}},
      {"exactly the bound", "abcd\nef\n", {"abcd", "ef"}},
      {"exactly the bound and CR LF", "abcd\r\nef\n", {"abcd", "ef"}},
      {"one over the bound", "abcde\n", {"abcd", "e"}},
      {"a CR at the bound", "abc\r\nd\n", {"abc", "d"}},
      {"a CR past the bound", "abcd\rx\n", {"abcd", "\rx"}},
      {"many pieces", "abcdefghij", {"abcd", "efgh", "ij"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text, 4), c.lines) << c.name;
}

// Random text much longer than the reader's blocks, so that line ends and
// CR LF pairs fall on every block boundary.
TEST(LineReader, LongRandomTextReadsAsTheCharacterByCharacterRule) {
  std::mt19937 rng(34);
  for (size_t limit : {1u, 2u, 126u, 258u}) {
    std::string text;
    while (text.size() < 600000) {
      const int length = static_cast<int>(rng() % 300);
      for (int k = 0; k < length; ++k) text += "ab\r7 "[rng() % 5];
      text += rng() % 2 ? "\r\n" : "\n";
    }
    EXPECT_EQ(Read(text, limit), Reference(text, limit)) << limit;
  }
}

}  // namespace
