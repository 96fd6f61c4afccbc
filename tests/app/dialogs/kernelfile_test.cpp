// Kernel files: the text the dialog writes, the files it loads and the ones
// it refuses without losing the kernel it holds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "decimal_comma_locale.h"
#include "mvdialogs/kernelfile.h"

namespace {

using namespace mvkernel;

KernelGrid Numbered() {
  KernelGrid g;
  for (int i = 0; i < kCells; ++i) g[i] = (i % 97 - 48) / 16.0;  // exact in six decimals
  return g;
}

KernelLoad Parse(const std::string& text, KernelGrid* grid, int* n = nullptr) {
  std::istringstream in(text);
  return ParseKernelFile(in, grid, n);
}

std::string Lines(int count, const std::string& line) {
  std::string out;
  for (int i = 0; i < count; ++i) out += line + "\n";
  return out;
}

TEST(KernelFile, ThreeByThreeIsTenLinesOfSixDecimalsInAnyLocale) {
  mvtest::DecimalCommaLocale comma;
  KernelGrid g{};
  const double row[9] = {1, -0.5, 0, 2.25, 8, -1, 1e-7, 123456.5, -0.0000005};
  int k = 0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) g[Index(x, y)] = row[k++];
  g[Index(2, 0)] = 99;  // outside the size: not written
  EXPECT_EQ(FormatKernelFile(g, 1),
            "1\n1.000000\n-0.500000\n0.000000\n2.250000\n8.000000\n-1.000000\n0.000000\n123456.500000\n-0.000000\n");
  KernelGrid back{};
  ASSERT_EQ(Parse(FormatKernelFile(g, 1), &back), KernelLoad::Ok);
  EXPECT_EQ(back[Index(0, -1)], -0.5);
  EXPECT_EQ(back[Index(1, 0)], -1);
}

TEST(KernelFile, SaveThenLoadGivesTheSameCoefficientsAtEverySize) {
  const KernelGrid g = Numbered();
  for (int n = 0; n <= kHalfMax; ++n) {
    SCOPED_TRACE(n);
    KernelGrid back = Numbered();
    back[0] = 12345;  // every cell outside the size becomes 0
    int m = -1;
    ASSERT_EQ(Parse(FormatKernelFile(g, n), &back, &m), KernelLoad::Ok);
    EXPECT_EQ(m, n);
    for (int y = -kHalfMax; y <= kHalfMax; ++y)
      for (int x = -kHalfMax; x <= kHalfMax; ++x) {
        const bool inside = std::abs(x) <= n && std::abs(y) <= n;
        ASSERT_EQ(back[Index(x, y)], inside ? g[Index(x, y)] : 0.0) << x << "," << y;
      }
  }
}

TEST(KernelFile, LinesAreReadInPackedRowOrder) {
  // 5 x 5: line k + 2 holds coefficient k, rows top to bottom.
  std::string text = "2\n";
  for (int k = 0; k < 25; ++k) text += std::to_string(k) + "\n";
  KernelGrid g{};
  ASSERT_EQ(Parse(text, &g), KernelLoad::Ok);
  EXPECT_EQ(g[Index(-2, -2)], 0);
  EXPECT_EQ(g[Index(2, -2)], 4);
  EXPECT_EQ(g[Index(-2, -1)], 5);
  EXPECT_EQ(g[Index(0, 0)], 12);
  EXPECT_EQ(g[Index(2, 2)], 24);
}

TEST(KernelFile, LeadingNumbersOfTheLines) {
  struct Case {
    const char* line;
    double value;
  } cases[] = {
      {"2.5", 2.5},          {"  -3.25  trailing words", -3.25}, {"+.5", 0.5},    {"7\r", 7},
      {"1e2", 100},          {"-.25e-2", -0.0025},               {"abc", 0},      {"", 0},
      {".", 0},              {"-", 0},                           {"1e999", 0},    {"-1e999", 0},
      {"nan", 0},            {"inf", 0},                         {"0x10", 0},     {"\t4", 4},
      {"1,5", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    KernelGrid g{};
    ASSERT_EQ(Parse(std::string("0\n") + c.line + "\n", &g), KernelLoad::Ok);
    EXPECT_EQ(g[Index(0, 0)], c.value);
  }
}

TEST(KernelFile, HalfSizeLines) {
  struct Case {
    const char* first;
    KernelLoad result;
    int n;
  } cases[] = {
      {"1", KernelLoad::Ok, 1},           {"  +2 x", KernelLoad::Ok, 2},  {"25", KernelLoad::Ok, 25},
      {"-0", KernelLoad::Ok, 0},          {"size", KernelLoad::Ok, 0},    {"", KernelLoad::Ok, 0},
      {"1\r", KernelLoad::Ok, 1},         {"-1", KernelLoad::BadHalfSize, 0},
      {"26", KernelLoad::BadHalfSize, 0}, {"-2147483648", KernelLoad::BadHalfSize, 0},
      {"99999999999999999999999", KernelLoad::BadHalfSize, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    KernelGrid g{};
    int n = -1;
    // Enough lines for 25: a file is only as long as its half size needs.
    EXPECT_EQ(Parse(std::string(c.first) + "\n" + Lines(2601, "1"), &g, &n), c.result);
    if (c.result == KernelLoad::Ok) EXPECT_EQ(n, c.n);
  }
}

TEST(KernelFile, MalformedFilesLeaveTheGridAsItWas) {
  std::string binary = "1\n";
  for (int i = 0; i < 64; ++i) binary += static_cast<char>(i * 37 % 256);
  binary += Lines(9, "1");
  struct Case {
    const char* name;
    std::string text;
    KernelLoad result;
  } cases[] = {
      {"empty", "", KernelLoad::TooFewLines},
      {"half size -1", "-1\n" + Lines(9, "1"), KernelLoad::BadHalfSize},
      {"half size 26", "26\n" + Lines(2809, "1"), KernelLoad::BadHalfSize},
      {"huge half size", "18446744073709551617\n" + Lines(9, "1"), KernelLoad::BadHalfSize},
      {"eight of nine lines", "1\n" + Lines(8, "1"), KernelLoad::TooFewLines},
      // Read whole, the long line is one coefficient: the file is short.
      {"a 100000-character line", "1\n" + std::string(100000, '5') + "\n", KernelLoad::TooFewLines},
      {"binary bytes", binary, KernelLoad::NotText},
      {"NUL in the first line", std::string("1\0\n", 3) + Lines(9, "1"), KernelLoad::NotText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KernelGrid g = Numbered();
    int n = 7;
    EXPECT_EQ(Parse(c.text, &g, &n), c.result);
    EXPECT_EQ(g, Numbered());
    EXPECT_EQ(n, 7);
  }
}

TEST(KernelFile, CrLfAndAMissingLastLineEnd) {
  KernelGrid g{};
  ASSERT_EQ(Parse("1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", &g), KernelLoad::Ok);
  EXPECT_EQ(g[Index(-1, -1)], 1);
  EXPECT_EQ(g[Index(1, 1)], 9);
}

TEST(KernelFile, ProposedNameDropsTheFolderAndKeepsTheExtension) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/home/u/my.kernels/sobel.txt", "sobel.txt"}, {"/home/u/my.kernels/sobel", "sobel"},
      {"/k/edge.v2.txt", "edge.v2.txt"},             {"/k/.hidden", ".hidden"},
      {"relative.txt", "relative.txt"},              {"/k/k.dat", "k.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposedKernelName(c.path), c.name) << c.path;
}

}  // namespace
