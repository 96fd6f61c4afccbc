/*
 * Tests Shift-JIS conversion against Python's cp932 codec as an outside reference. It also checks
 * that writing into a fixed buffer never splits a two-byte character, and that reading a bounded
 * buffer drops a cut one. hex renders bytes as lowercase hex to match Python's output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mvplatform/sjis.h"
#include "reference_tools.h"

namespace {
// Python's cp932 codec as the independent reference.
std::string pythonCp932Hex(const std::string& utf8) {
  std::string out;
  mvtest::RunPython("import sys\nprint(sys.argv[1].encode('cp932').hex())", {utf8}, &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
}  // namespace

TEST(Sjis, ConvertsLikePythonsCp932AndBack) {
  for (std::string text : {"［β版機能］ 画像の演算", "ＭＳ Ｐゴシック～", "abc 123", "ｶﾀｶﾅ"}) {
    std::string sjis = Utf8ToSjis(text);
    EXPECT_EQ(hex(sjis), pythonCp932Hex(text)) << text;
    EXPECT_EQ(SjisToUtf8(sjis.c_str()), text);
  }
}

TEST(Sjis, CaptionBuffersAreNeverCutInsideACharacter) {
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "あ";  // 80 bytes in Shift-JIS
  struct Case {
    std::string text;
    size_t expected;
  } cases[] = {{wide, 66}, {"x" + wide, 65}, {"xy" + wide, 66}, {"abc", 3}, {"", 0}};
  for (const auto& c : cases) {
    char buffer[67];
    // Filling with 0x7F shows whether the terminator lands right after the n bytes written.
    std::memset(buffer, 0x7F, sizeof buffer);
    size_t n = Utf8ToSjisBuffer(c.text.c_str(), buffer, sizeof buffer);
    EXPECT_EQ(n, c.expected) << c.text;
    EXPECT_EQ(buffer[n], '\0');
    EXPECT_EQ(SjisFitLength(buffer, sizeof buffer), n);
  }
}

TEST(Sjis, ReadingABoundedBufferDropsACutCharacterAndMarksBadBytes) {
  std::string sjis = Utf8ToSjis("aあい");  // 61 82a0 82a2
  // Four bytes end inside "い" (82a2), so only "aあ" is read and the fit length is 3.
  EXPECT_EQ(SjisToUtf8(sjis.data(), 4), "aあ");
  EXPECT_EQ(SjisFitLength(sjis.data(), 4), 3u);
  // A byte that is not valid Shift-JIS becomes U+FFFD; a character Shift-JIS lacks becomes "?".
  EXPECT_EQ(SjisToUtf8("a\xA0z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(Utf8ToSjis("a😀b"), "a?b");
  EXPECT_EQ(SjisIsLeadByte(0x81), 1);
  EXPECT_EQ(SjisIsLeadByte(0xA0), 0);
  EXPECT_EQ(SjisIsLeadByte(0xFC), 1);
}
