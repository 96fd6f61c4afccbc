// Affine size, palettes, colour types, labeling and the histogram record.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <string>

#include "movra_image_builder.h"
#include "mvcolor.h"
#include "mvwrappers/wrappers.h"
#include "reference_tools.h"

namespace {

// A 2 x 2 matrix and the output size expected for a 640 x 480 image turned about its centre.
struct AffineCase {
  const char* name;
  double xx, xy, yx, yy;
  int width, height;
};

TEST(FnAffineSize, CornersAroundTheCentre) {
  // cos(pi/2) is not exactly 0, so the quarter-turn case also checks that the tiny residue does
  // not add a pixel to 480 x 640.
  const double c = std::cos(std::numbers::pi / 2), s = std::sin(std::numbers::pi / 2);
  const AffineCase cases[] = {
      {"identity", 1, 0, 0, 1, 640, 480},
      {"twice as wide", 2, 0, 0, 1, 1280, 480},
      {"quarter turn", c, -s, s, c, 480, 640},
      {"half size", 0.5, 0, 0, 0.5, 320, 240},
  };
  for (const auto& k : cases) {
    tag_AFFINEPRM r{};
    r.XX = k.xx, r.XY = k.xy, r.YX = k.yx, r.YY = k.yy;
    // The centre of a 640 x 480 image: (319.5, 239.5).
    r.OrgX = (640 - 1) * 0.5, r.OrgY = (480 - 1) * 0.5;
    int32_t w = 0, h = 0;
    // The size comes from the transformed corners. For example, XX = 2 doubles the 640 width to
    // 1280, and 0.5 halves both sides to 320 x 240.
    EXPECT_EQ(FnAffineSize(&w, &h, r), 0);
    EXPECT_EQ(w, k.width) << k.name;
    EXPECT_EQ(h, k.height) << k.name;
  }
}

TEST(FnAffineSize, SidesBeyond32BitsAreRefusedAndLeaveTheSizeAlone) {
  struct Case {
    const char* name;
    double xx, xy, yx, yy;
    int rc, width, height;
  } cases[] = {
      {"wide but within 32 bits", 3355443, 0, 0, 1, 0, 2147483520, 480},
      {"factor 1e9", 1e9, 0, 0, 1, -1, 7, 9},
      {"near-singular", 1e12, 0, 0, 1e-12, -1, 7, 9},
      {"tall skew", 1, 0, 1e10, 1, -1, 7, 9},
      {"infinite", HUGE_VAL, 0, 0, 1, -1, 7, 9},
      {"not a number", 1, NAN, 0, 1, -1, 7, 9},
  };
  for (const auto& k : cases) {
    tag_AFFINEPRM r{};
    r.XX = k.xx, r.XY = k.xy, r.YX = k.yx, r.YY = k.yy;
    r.OrgX = (640 - 1) * 0.5, r.OrgY = (480 - 1) * 0.5;
    // Preset to 7 and 9 so a refused call that wrote the outputs would show.
    int32_t w = 7, h = 9;
    EXPECT_EQ(FnAffineSize(&w, &h, r), k.rc) << k.name;
    EXPECT_EQ(w, k.width) << k.name;
    EXPECT_EQ(h, k.height) << k.name;
  }
}

RGBQUAD Entry(const CMovraImg& img, int i) {
  // Preset to 9s so an entry that GetPaletteEntry did not fill is visible.
  RGBQUAD q{9, 9, 9, 9};
  img.GetPaletteEntry(i, &q);
  return q;
}
// Compares blue, green and red only; rgbReserved is ignored.
bool Is(RGBQUAD q, int b, int g, int r) { return q.rgbBlue == b && q.rgbGreen == g && q.rgbRed == r; }

TEST(FnHighlightPalette, RampReversedAndOneYellowEntry) {
  CMovraImg img;
  mvtest::MakeMovraImage(img, 4, 4, 8, 1);
  // With -1 no entry is highlighted, and 1 reverses the ramp. Entry 1 becomes 255 and entry 255
  // becomes 1, while entry 0 stays black.
  FnHighlightPalette(&img, -1, 1);
  EXPECT_TRUE(Is(Entry(img, 0), 0, 0, 0));
  EXPECT_TRUE(Is(Entry(img, 1), 255, 255, 255));
  EXPECT_TRUE(Is(Entry(img, 255), 1, 1, 1));
  // The plain ramp, with entry 40 alone turned yellow (blue 0, green 255, red 255).
  FnHighlightPalette(&img, 40, 0);
  EXPECT_TRUE(Is(Entry(img, 39), 39, 39, 39));
  EXPECT_TRUE(Is(Entry(img, 40), 0, 255, 255));
}

TEST(FnColorTypeOfChannels, KnownCounts) {
  // Channel counts 1, 3 and 4 map to types 0, 3 and 5. Any other count, such as 2, gives -1.
  EXPECT_EQ(FnColorTypeOfChannels(1), 0);
  EXPECT_EQ(FnColorTypeOfChannels(3), 3);
  EXPECT_EQ(FnColorTypeOfChannels(4), 5);
  EXPECT_EQ(FnColorTypeOfChannels(2), -1);
}

TEST(FnMonoChrome, TwoLevelTypeKeepsBlackAndWhite) {
  CMovraImg src, dst;
  mvtest::MakeMovraImage(src, 4, 2, 8, 1, {0, 50, 100, 200, 10, 130, 250, 255});
  dst = src;
  const tag_MONOPRM mono{0, 128, 255};
  ASSERT_EQ(FnMonoChrome(&dst, &src, &mono), 0);
  // The result is type 1 with a palette that is black for entries 0 to 254 and white only at 255.
  EXPECT_EQ(dst.GetType(), 1);
  EXPECT_TRUE(Is(Entry(dst, 0), 0, 0, 0));
  EXPECT_TRUE(Is(Entry(dst, 1), 0, 0, 0));
  EXPECT_TRUE(Is(Entry(dst, 254), 0, 0, 0));
  EXPECT_TRUE(Is(Entry(dst, 255), 255, 255, 255));
}

TEST(FnReCanvas, BlankLevelFillsBeforeTheCopy) {
  CMovraImg src, dst;
  mvtest::MakeMovraImage(src, 2, 2, 16, 1, {1, 2, 3, 4});
  mvtest::MakeMovraImage(dst, 3, 3, 16, 1);
  tag_RECANVASPRM r{2, 2, 3, 3, 0, 0, 2};
  ASSERT_EQ(FnReCanvas(&dst, &src, &r), 0);
  // The 2 x 2 source lands at the top left of the 3 x 3 destination. The five other pixels take
  // 65535, filled before the copy.
  EXPECT_EQ(mvtest::SamplesOf(dst), (std::vector<uint16_t>{1, 2, 65535, 3, 4, 65535, 65535, 65535, 65535}));
}

TEST(FnHistogram, FailureLeavesNoTablesToFree) {
  CMovraImg img;  // no image: the library refuses
  tag_HISTDATA h;
  // Filling with 0xA5 makes every table pointer non-null, so only a reset to null passes.
  std::memset(&h, 0xA5, sizeof h);
  EXPECT_NE(FnHistogram(&img, nullptr, &h), 0);
  // After a failure every table is null, so the caller has nothing to free.
  for (auto* t : h.table) EXPECT_EQ(t, nullptr);
}

// Two-level images with the labeling wrapper.
CMovraImg TwoLevel(int width, int height, const std::vector<uint16_t>& samples) {
  CMovraImg img;
  mvtest::MakeMovraImage(img, width, height, 8, 1, samples);
  img.SetType(1);
  return img;
}

int Label(const CMovraImg& src, CMovraImg& dst, int32_t& count) {
  dst = src;
  // Preset to -7 so a failing call that still writes the count shows.
  count = -7;
  return FnLabeling(&dst, &src, &count);
}

TEST(FnLabeling, DotsUpToTheRegionLimit) {
  for (int dots : {255, 256}) {
    // Dots on every second pixel of every second row.
    const int width = 2 * 16, height = 2 * ((dots + 15) / 16);
    std::vector<uint16_t> s(static_cast<size_t>(width) * height, 0);
    for (int i = 0; i < dots; ++i) s[static_cast<size_t>(2 * (i / 16)) * width + 2 * (i % 16)] = 255;
    CMovraImg src = TwoLevel(width, height, s), dst;
    int32_t count;
    const int rc = Label(src, dst, count);
    if (dots == 256) {
      // 256 regions give -5 and leave the count at its preset -7.
      EXPECT_EQ(rc, -5);
      EXPECT_EQ(count, -7);
      continue;
    }
    ASSERT_EQ(rc, 0);
    // 255 dots are labelled 1 to 255 in raster order, in an 8-bit gray image.
    EXPECT_EQ(count, 255);
    EXPECT_EQ(dst.GetType(), 8);
    EXPECT_TRUE(dst.IsGrayPalette());
    const auto got = mvtest::SamplesOf(dst);
    for (int i = 0; i < dots; ++i)
      EXPECT_EQ(got[static_cast<size_t>(2 * (i / 16)) * width + 2 * (i % 16)], i + 1);
  }
}

TEST(FnLabeling, ProvisionalLimitOnTheComb) {
  // Widths 131066 and 131068 give 65533 and 65534 dots on one row.
  for (int width : {131066, 131068}) {
    std::vector<uint16_t> s(static_cast<size_t>(width));
    for (int x = 0; x < width; x += 2) s[x] = 255;
    CMovraImg src = TwoLevel(width, 1, s), dst;
    int32_t count;
    // 65533 dots fit the provisional labels but not the regions; one more does not fit.
    EXPECT_EQ(Label(src, dst, count), width == 131066 ? -5 : -6) << width;
  }
}

TEST(FnLabeling, NoForegroundGivesABlackImage) {
  CMovraImg src = TwoLevel(5, 3, std::vector<uint16_t>(15, 0)), dst;
  int32_t count;
  ASSERT_EQ(Label(src, dst, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(mvtest::SamplesOf(dst), std::vector<uint16_t>(15, 0));
}

TEST(FnLabeling, MatchesScipyLabelOnPaddedRows) {
  std::mt19937 rng(11);
  mvtest::TempDir dir;
  std::ofstream list(dir.file("cases.txt"));
  const int sizes[][2] = {{13, 11}, {30, 7}, {7, 29}};
  int i = 0;
  for (const auto& [w, h] : sizes) {
    auto s = mvtest::RandomSamples(rng, static_cast<size_t>(w) * h, 10);
    // Samples 0 to 2 of 0..9 become foreground, about three in ten.
    for (auto& v : s) v = v < 3 ? 255 : 0;
    CMovraImg src = TwoLevel(w, h, s), dst;
    int32_t count;
    ASSERT_EQ(Label(src, dst, count), 0);
    const std::string stem = dir.file(std::to_string(i++));
    // The samples are 0 or 255 and the labels stay within a byte here, so both narrow to uint8
    // exactly, as the script reads them.
    std::vector<uint8_t> in(s.begin(), s.end());
    const auto labels = mvtest::SamplesOf(dst);
    mvtest::WriteBytes(stem + ".in", in);
    mvtest::WriteBytes(stem + ".out", std::vector<uint8_t>(labels.begin(), labels.end()));
    list << stem << ' ' << w << ' ' << h << ' ' << count << '\n';
  }
  list.close();
  std::string output;
  // The script labels with a 3 x 3 block (8-connectivity). It requires the same count and the same
  // label at every pixel, numbering included.
  EXPECT_EQ(mvtest::RunPython(R"(
import sys, numpy as np, scipy.ndimage as ndi
bad = []
for line in open(sys.argv[1]):
    stem, w, h, n = line.split()
    a = np.fromfile(stem + '.in', dtype=np.uint8).reshape(int(h), int(w))
    got = np.fromfile(stem + '.out', dtype=np.uint8).reshape(int(h), int(w))
    want, count = ndi.label(a, structure=np.ones((3, 3)))
    if count != int(n) or not np.array_equal(got, want):
        bad.append(line.strip())
print('\n'.join(bad))
sys.exit(1 if bad else 0)
)",
                              {dir.file("cases.txt")}, &output),
            0)
      << output;
}

}  // namespace
