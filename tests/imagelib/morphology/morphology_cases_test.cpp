// Behaviour of the morphology entry points on small hand-made images.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mvmorphology.h"
#include "image_builder.h"

namespace {

using mvtest::TestImage;
// 77 is neither 0 nor 255, so it cannot come from a two-level result, and Inside prints it as '?'.
constexpr uint8_t kSentinel = 77;

// Runs an operation into a destination prefilled with the sentinel and
// checks that the one-pixel border kept it; returns the destination.
TestImage Apply(TestImage& src, const std::function<int32_t(const tag_IMAGEDESC*, void*, void*)>& op) {
  // Copying the source gives the destination the same size and layout, because each operation
  // takes only the source's descriptor.
  TestImage dst = src;
  dst.fill(kSentinel);
  EXPECT_EQ(op(&src.desc, dst.data(), src.data()), 0);
  const int w = src.desc.width, h = src.desc.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
        // The operations write only inside pixels, so the one-pixel frame must still hold the
        // sentinel.
        EXPECT_EQ(dst.at(x, y), kSentinel) << x << "," << y;
      }
  return dst;
}

// Inside pixels as text rows of '#' (255), '.' (0) and '?' (anything else).
std::string Inside(const TestImage& img) {
  std::string s;
  // The frame is skipped, so a 7 × 7 image prints as 5 rows of 5 characters.
  for (int y = 1; y + 1 < img.desc.height; ++y) {
    for (int x = 1; x + 1 < img.desc.width; ++x) {
      const uint8_t v = img.at(x, y);
      s += v == 255 ? '#' : v == 0 ? '.' : '?';
    }
    s += '\n';
  }
  return s;
}

TestImage Uniform(int w, int h, uint8_t value) {
  TestImage img(w, h);
  img.fill(value);
  return img;
}

auto Shrink(int c) {
  return [c](const tag_IMAGEDESC* d, void* dst, void* src) { return MORPH_ShrinkFilter(d, dst, src, c); };
}
auto Expand(int c) {
  return [c](const tag_IMAGEDESC* d, void* dst, void* src) { return MORPH_ExpandFilter(d, dst, src, c); };
}
auto Trim(int c) {
  return [c](const tag_IMAGEDESC* d, void* dst, void* src) { return MORPH_TrimAcnode(d, dst, src, c); };
}
auto Custom(int expand, int all, uint32_t mask) {
  return [=](const tag_IMAGEDESC* d, void* dst, void* src) {
    return MORPH_CustomFilter(d, dst, src, expand, all, mask);
  };
}

TEST(MorphologyCases, ShrinkAndExpandAroundOnePixel) {
  TestImage white = Uniform(7, 7, 255);
  white.at(3, 3) = 0;
  // With connectivity 4, the black centre spreads only to its four edge neighbours, which forms a
  // plus. With 8, it fills the whole 3 × 3 block.
  EXPECT_EQ(Inside(Apply(white, Shrink(4))), "#####\n##.##\n#...#\n##.##\n#####\n");
  EXPECT_EQ(Inside(Apply(white, Shrink(8))), "#####\n#...#\n#...#\n#...#\n#####\n");

  TestImage black = Uniform(7, 7, 0);
  black.at(3, 3) = 255;
  EXPECT_EQ(Inside(Apply(black, Expand(4))), ".....\n..#..\n.###.\n..#..\n.....\n");
  EXPECT_EQ(Inside(Apply(black, Expand(8))), ".....\n.###.\n.###.\n.###.\n.....\n");
}

TEST(MorphologyCases, ShrinkOfSquareLeavesItsCentre) {
  TestImage img = Uniform(7, 7, 0);
  for (int y = 2; y <= 4; ++y)
    for (int x = 2; x <= 4; ++x) img.at(x, y) = 255;
  // Only the square's centre has all eight neighbours white, so it alone survives the shrink.
  EXPECT_EQ(Inside(Apply(img, Shrink(8))), ".....\n.....\n..#..\n.....\n.....\n");
}

TEST(MorphologyCases, IsolatedPoints) {
  TestImage lone = Uniform(5, 5, 0);
  lone.at(2, 2) = 255;
  EXPECT_EQ(Inside(Apply(lone, Trim(4))), "...\n...\n...\n");
  EXPECT_EQ(Inside(Apply(lone, Trim(8))), "...\n...\n...\n");

  TestImage diagonal = lone;
  diagonal.at(1, 1) = 255;
  // The diagonal pixel at (1,1) is not a 4-neighbour, so (2,2) still counts as isolated and is
  // removed. Under 8-connectivity it has a neighbour and stays.
  EXPECT_EQ(Apply(diagonal, Trim(4)).at(2, 2), 0);
  EXPECT_EQ(Apply(diagonal, Trim(8)).at(2, 2), 255);
}

TEST(MorphologyCases, EveryConnectivityButFourActsAsEight) {
  std::mt19937 rng(7);
  TestImage img(12, 9);
  // Seven of the eight listed values are 255, which gives a mostly white image that the shrink
  // visibly changes.
  img.randomise(rng, {0, 255, 255, 255, 255, 255, 255, 255});
  for (int c : {0, 6, 8, -4, 5}) {
    EXPECT_EQ(Apply(img, Shrink(c)).pixels, Apply(img, Shrink(8)).pixels) << c;
    EXPECT_EQ(Apply(img, Expand(c)).pixels, Apply(img, Expand(8)).pixels) << c;
    EXPECT_EQ(Apply(img, Trim(c)).pixels, Apply(img, Trim(8)).pixels) << c;
  }
  // This checks that the image tells 4 from 8 apart, so the agreement in the loop above is not
  // trivial.
  EXPECT_NE(Apply(img, Shrink(4)).pixels, Apply(img, Shrink(8)).pixels);
}

TEST(MorphologyCases, CustomUpMaskGrowsShapesOneRowDown) {
  TestImage img = Uniform(8, 7, 0);
  img.at(3, 2) = 255;
  img.at(4, 2) = 255;
  img.at(5, 4) = 255;
  // Mask bit 0x02 is the neighbour above: with expand on, a pixel turns white when the pixel above
  // it is white. Each shape therefore grows one row downward.
  EXPECT_EQ(Inside(Apply(img, Custom(1, 0, 0x02))),
            "......\n"
            "..##..\n"
            "..##..\n"
            "....#.\n"
            "....#.\n");
}

// With all eight neighbours selected in "all" shrink mode, a white pixel is cleared only when
// every neighbour is black. On these sparse images that matches Trim(8).
TEST(MorphologyCases, CustomShrinkAllNeighboursEqualsIsolatedPointRemoval) {
  std::mt19937 rng(11);
  TestImage img(23, 17);
  img.randomise(rng, {0, 0, 0, 255});
  EXPECT_EQ(Apply(img, Custom(0, 1, 0xFF)).pixels, Apply(img, Trim(8)).pixels);
}

TEST(MorphologyCases, CustomModesAgreeOnSingleNeighbour) {
  // With one selected neighbour "any" and "all" are the same rule.
  std::mt19937 rng(5);
  TestImage img(19, 11);
  img.randomise(rng, {0, 255});
  for (uint32_t bit = 0; bit < 8; ++bit)
    for (int expand : {0, 1})
      EXPECT_EQ(Apply(img, Custom(expand, 0, 1u << bit)).pixels, Apply(img, Custom(expand, 1, 1u << bit)).pixels);
}

TEST(MorphologyCases, CustomWithoutNeighbourIsRefused) {
  TestImage img = Uniform(6, 6, 255);
  // None of these masks has a bit in 0 to 7, so the filter returns -1 and leaves the destination
  // untouched.
  for (uint32_t mask : {0u, 0x100u, 0xFFFFFF00u}) {
    TestImage dst = Uniform(6, 6, kSentinel);
    EXPECT_EQ(MORPH_CustomFilter(&img.desc, dst.data(), img.data(), 1, 0, mask), -1) << mask;
    EXPECT_EQ(dst.pixels, Uniform(6, 6, kSentinel).pixels);
  }
  // Bits above 7 are ignored when a neighbour bit is set.
  EXPECT_EQ(Apply(img, Custom(0, 0, 0x1FF)).pixels, Apply(img, Custom(0, 0, 0xFF)).pixels);
}

TEST(MorphologyCases, GrayImageReactsOnlyToExactValues) {
  TestImage img = Uniform(5, 5, 128);
  img.at(1, 1) = 1;
  img.at(3, 3) = 254;
  TestImage shrunk = Apply(img, Shrink(8));
  TestImage expanded = Apply(img, Expand(8));
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) {
      // Values 1, 128 and 254 never match the exact 0 or 255 that the rules look for, so nothing
      // changes.
      EXPECT_EQ(shrunk.at(x, y), img.at(x, y));
      EXPECT_EQ(expanded.at(x, y), img.at(x, y));
    }
  img.at(2, 0) = 0;
  img.at(2, 4) = 255;
  // The frame pixels are read as neighbours even though they are never written. The 0 at (2,0)
  // above (2,1) clears it, and the 255 at (2,4) sets (2,3).
  EXPECT_EQ(Apply(img, Shrink(4)).at(2, 1), 0);
  EXPECT_EQ(Apply(img, Expand(4)).at(2, 3), 255);
  // (2,0) is only diagonal to (1,1), so under connectivity 4 the pixel keeps its 1.
  EXPECT_EQ(Apply(img, Shrink(4)).at(1, 1), 1);
}

TEST(MorphologyCases, TemplateFilterCornerCases) {
  TestImage img = Uniform(5, 4, 9);
  const double none[9] = {DontCare, DontCare, DontCare, DontCare, DontCare, DontCare, DontCare, DontCare, DontCare};
  // A template that tests nothing matches everywhere; the hit keeps its low byte.
  auto all = [&](const tag_IMAGEDESC* d, void* dst, void* src) { return MORPH_ORFilter(d, dst, src, none, 1, 0x1F0); };
  EXPECT_EQ(Inside(Apply(img, all)), "???\n???\n");
  // The hit 0x1F0 is stored as its low byte 0xF0, which Inside prints as '?'.
  EXPECT_EQ(Apply(img, all).at(2, 2), 0xF0);
  // No template, or a negative count: every pixel keeps its value.
  for (int count : {0, -3}) {
    auto keep = [&](const tag_IMAGEDESC* d, void* dst, void* src) {
      return MORPH_ORFilter(d, dst, src, none, count, 255);
    };
    EXPECT_EQ(Apply(img, keep).at(1, 1), 9);
  }
  TestImage dst = img;
  // A null template array with a positive count is refused with -1.
  EXPECT_EQ(MORPH_ORFilter(&img.desc, dst.data(), img.data(), nullptr, 2, 255), -1);
}

TEST(MorphologyCases, ImagesWithoutInsideAreLeftAlone) {
  for (auto [w, h] : {std::pair{1, 1}, {2, 9}, {9, 2}, {1, 5}}) {
    TestImage img = Uniform(w, h, 255);
    TestImage dst = Uniform(w, h, kSentinel);
    // With a width or height under 3 there are no inside pixels. The call still succeeds and
    // writes nothing.
    EXPECT_EQ(MORPH_ShrinkFilter(&img.desc, dst.data(), img.data(), 8), 0);
    EXPECT_EQ(dst.pixels, Uniform(w, h, kSentinel).pixels);
  }
}

}  // namespace
