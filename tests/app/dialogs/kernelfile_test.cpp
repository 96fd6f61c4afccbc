// Kernel files: the text the dialog writes, the files it loads and the ones
// it refuses without losing the kernel it holds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>

#include "bounded_call.h"
#include "decimal_comma_locale.h"
#include "mvdialogs/kernelfile.h"
#include "mvdialogs/regularfile.h"
#include "reference_tools.h"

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
      {".", 0},              {"-", 0},                           {"1e-999", 0},   {"-1e-999", 0},
      {"0x10", 0},           {"\t4", 4},                         {"1,5", 1},      {"none", 0},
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
      {"-2147483648", KernelLoad::BadHalfSize, 0},
      // Larger than the file can hold: it ends first.
      {"26", KernelLoad::TooFewLines, 0}, {"2000000000", KernelLoad::TooFewLines, 0},
      {"99999999999999999999999", KernelLoad::TooFewLines, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    KernelGrid g{};
    int n = -1;
    // Enough lines for 25: a file is only as long as its half size needs.
    EXPECT_EQ(Parse(std::string(c.first) + "\n" + Lines(2601, "1"), &g, &n), c.result);
    if (c.result == KernelLoad::Ok) {
      EXPECT_EQ(n, c.n);
    }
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
      {"huge half size", "18446744073709551617\n" + Lines(9, "1"), KernelLoad::TooFewLines},
      {"half size 2000000000", "2000000000\n" + Lines(9, "1"), KernelLoad::TooFewLines},
      {"eight of nine lines", "1\n" + Lines(8, "1"), KernelLoad::TooFewLines},
      {"binary bytes", binary, KernelLoad::NotText},
      {"NaN among the lines", "1\n" + Lines(4, "1") + "nan\n" + Lines(4, "1"), KernelLoad::NotFinite},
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

// A number that is no finite double makes the file malformed, wherever it
// stands; cells of a file that is refused never change.
TEST(KernelFile, NonFiniteCoefficientsAreRefused) {
  const std::string huge = "1" + std::string(200, '0') + "e200";  // 1e400, within one line's 258 characters
  for (const std::string& number : std::vector<std::string>{"nan", "NaN", "-nan", "nan(0x1)", "inf", "+Infinity",
                                                            "-INF", "1e999", "-1e999", huge, "  -" + huge + ".5"}) {
    SCOPED_TRACE(number);
    for (int at : {0, 4, 8}) {
      std::string text = "1\n";
      for (int k = 0; k < 9; ++k) text += (k == at ? number : "1") + "\n";
      KernelGrid g = Numbered();
      EXPECT_EQ(Parse(text, &g), KernelLoad::NotFinite);
      EXPECT_EQ(g, Numbered());
    }
  }
}

// Half sizes above 25 are read: the cells within +-25 are kept, the lines of
// the others are read and dropped.
TEST(KernelFile, AHalfSizeAbove25KeepsTheCellsWithin25) {
  for (int m : {26, 30}) {
    SCOPED_TRACE(m);
    const int side = 2 * m + 1;
    std::string text = std::to_string(m) + "\n";
    for (int k = 0; k < side * side; ++k) text += std::to_string(k) + "\n";
    KernelGrid g{};
    int n = -1;
    ASSERT_EQ(Parse(text, &g, &n), KernelLoad::Ok);
    EXPECT_EQ(n, m);
    for (int y = -kHalfMax; y <= kHalfMax; ++y)
      for (int x = -kHalfMax; x <= kHalfMax; ++x)
        ASSERT_EQ(g[Index(x, y)], (y + m) * side + (x + m)) << x << "," << y;
    // One line short is short, however many lines it has.
    EXPECT_EQ(Parse(text.substr(0, text.rfind('\n', text.size() - 2) + 1), &g), KernelLoad::TooFewLines);
  }
}

// Line 1 is read with at most 258 characters, a coefficient line with at
// most 320; the rest of a longer line is read as the next line.
TEST(KernelFile, LongLinesAreReadInPiecesOf258And320Characters) {
  const std::string blanks(257, ' ');
  struct Case {
    const char* name;
    std::string text;
    double centre;
  } cases[] = {
      {"258 characters and LF: one line", "0" + blanks + "\n7\n", 7},
      {"258 characters and CR LF: one line", "0" + blanks + "\r\n7\r\n", 7},
      {"259 characters: two lines", "0" + blanks + "5\n7\n", 5},
      {"a coefficient line of 300 digits", "0\n" + std::string(300, '6') + "\n", std::stod(std::string(300, '6'))},
      // Whole, 0.000...07 would be 7e-319.
      {"321 characters: two lines", "0\n0." + std::string(318, '0') + "7\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KernelGrid g{};
    int n = -1;
    ASSERT_EQ(Parse(c.text, &g, &n), KernelLoad::Ok);
    EXPECT_EQ(n, 0);
    EXPECT_DOUBLE_EQ(g[Index(0, 0)], c.centre);
  }
  // 100000 characters are 313 lines: enough for a 3 x 3 kernel.
  KernelGrid g{};
  ASSERT_EQ(Parse("1\n" + std::string(100000, '5') + "\n", &g), KernelLoad::NotFinite) << "320 digits";
  ASSERT_EQ(Parse("1\n" + std::string(100000, '.') + "\n", &g), KernelLoad::Ok);
  // Every double the dialog writes is one line.
  for (double v : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e300}) {
    KernelGrid big{};
    big[Index(0, 0)] = v;
    KernelGrid back{};
    ASSERT_EQ(Parse(FormatKernelFile(big, 1), &back), KernelLoad::Ok);
    EXPECT_EQ(back, big);
  }
}

// A file with a 100 MB line: the reader holds one piece of it at a time, so
// the load ends soon and the memory stays small, whether the file is short
// (its half size needs more lines than the 100 MB hold) or loads (its first
// pieces suffice).
TEST(KernelFile, AHundredMegabyteLineCostsOnePieceOfMemory) {
  mvtest::TempDir dir;
  constexpr int64_t kLine = 100 << 20;
  struct Case {
    const char* name;
    std::string prefix;
    char fill;
    KernelLoad result;
  } cases[] = {
      {"a huge half size, then a 100 MB line", "99999\n", 'x', KernelLoad::TooFewLines},
      {"a 100 MB coefficient line", "1\n", 'x', KernelLoad::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("long.txt");
    mvtest::WriteLongFile(path, c.prefix, c.fill, kLine, "\n");
    KernelGrid g = Numbered();
    KernelLoad result{};
    int64_t growth = 0;
    EXPECT_TRUE(mvtest::ReturnsWithin(std::chrono::seconds(60), [&] {
      growth = mvtest::PeakGrowth([&] {
        mvtext::RegularFileIn in(path);
        result = ParseKernelFile(in, &g);
      });
    }));
    EXPECT_EQ(result, c.result);
    EXPECT_LT(growth, 16 << 20) << "bytes of peak memory";
    std::filesystem::remove(path);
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
