// Canvas resize: the overlap is copied at the top-left, the rest keeps the
// caller's background.
#include <gtest/gtest.h>

#include "mvgeometry.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

// The destination is wider (120 against 100) but shorter (60 against 80). Only the 100 × 60
// overlap is copied, source rows 60 to 79 are dropped, and columns 100 to 119 keep the fill of
// 200.
TEST(ReCanvas, WiderAndLowerKeepsBackgroundRightOfTheSource) {
  TestImage src(100, 80, 8, 1);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) src.set(x, y, (x * 7 + y * 3) % 251);
  TestImage dst(120, 60, 8, 1, 3, 200);
  ASSERT_EQ(GEOMETRY_ReCanvas(&dst.desc, dst.data(), &src.desc, src.data()), 0);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(dst.get(x, y), x < 100 ? src.get(x, y) : 200u) << x << "," << y;
}

TEST(ReCanvas, CropsAndCopiesEveryLayout) {
  struct Case {
    int bits, channels, dw, dh;
  };
  // Every destination is at most 7 × 6, the source size, so each case crops. For example, {16, 3,
  // 7, 2} keeps the full width but only 2 rows.
  const Case cases[] = {{8, 3, 5, 4}, {8, 4, 7, 6}, {16, 1, 3, 6}, {16, 3, 7, 2}, {16, 4, 7, 6}};
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    TestImage src(7, 6, c.bits, c.channels);
    src.randomise(rng);
    TestImage dst(c.dw, c.dh, c.bits, c.channels, 3, 0xEE);
    ASSERT_EQ(GEOMETRY_ReCanvas(&dst.desc, dst.data(), &src.desc, src.data()), 0);
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x)
        for (int s = 0; s < c.channels; ++s) ASSERT_EQ(dst.get(x, y, s), src.get(x, y, s));
    // The row padding past the pixels stays untouched.
    for (int y = 0; y < c.dh; ++y) ASSERT_EQ(dst.at(c.dw, y)[0], 0xEE);
  }
}

TEST(ReCanvas, RefusesUnsupportedLayouts) {
  TestImage src(4, 4, 8, 1, 0, 9);
  TestImage dst(4, 4, 8, 1, 0, 1);
  dst.desc.bitsPerSample = 4;
  EXPECT_EQ(GEOMETRY_ReCanvas(&dst.desc, dst.data(), &src.desc, src.data()), -1);
  dst.desc.bitsPerSample = 8;
  dst.desc.colourType = 1;
  EXPECT_EQ(GEOMETRY_ReCanvas(&dst.desc, dst.data(), &src.desc, src.data()), -1);
  // Both refusals returned -1 before writing, so the prefilled 1 survives.
  EXPECT_EQ(dst.get(0, 0), 1u);
}

}  // namespace
