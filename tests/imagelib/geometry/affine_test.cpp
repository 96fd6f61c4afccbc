// The affine transformation: refusals, the coordinate thresholds of both
// samplings, scaling, and the non-finite and edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "mvgeometry.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Map {
  double a = 1, b = 0, c = 0, d = 1, orgX = 0, orgY = 0, offX = 0, offY = 0;
};

int Affine(TestImage& dst, TestImage& src, const Map& m, int interpolation) {
  return GEOMETRY_AffineTransformation(&dst.desc, dst.data(), &src.desc, src.data(), m.a, m.b, m.c, m.d, m.orgX,
                                       m.orgY, m.offX, m.offY, interpolation);
}

// A one-row 8-bit source.
TestImage Row(const std::vector<unsigned>& values) {
  TestImage src(static_cast<int>(values.size()), 1, 8, 1, 0);
  for (size_t x = 0; x < values.size(); ++x) src.set(static_cast<int>(x), 0, values[x]);
  return src;
}

// The one destination pixel whose source position is (sx, sy): the identity
// with the source centre at that position.
unsigned SampleAt(TestImage& src, double sx, double sy, int interpolation, unsigned blank) {
  TestImage dst(1, 1, 8, 1, 0, static_cast<uint8_t>(blank));
  Map m;
  m.orgX = sx;
  m.orgY = sy;
  EXPECT_EQ(Affine(dst, src, m, interpolation), 0);
  return dst.get(0, 0);
}

TEST(Affine, IdentityCopiesEveryLayoutWithEitherSampling) {
  std::mt19937 rng(3);
  for (int bits : {8, 16})
    for (int channels : {1, 3, 4})
      for (int interpolation : {0, 1}) {
        TestImage src(9, 7, bits, channels);
        src.randomise(rng);
        TestImage dst(9, 7, bits, channels);
        ASSERT_EQ(Affine(dst, src, Map{}, interpolation), 0);
        for (int y = 0; y < 7; ++y)
          for (int x = 0; x < 9; ++x)
            for (int s = 0; s < channels; ++s) ASSERT_EQ(dst.get(x, y, s), src.get(x, y, s));
      }
}

TEST(Affine, RefusesBeforeWriting) {
  struct Case {
    Map m;
    int interpolation, bits, colourType;
  };
  Map singular{1, 1, 2, 2};
  Map nan{kNaN};
  Map inf{1, kInf, 0, 1};
  Map hugeDeterminant{1e300, 0, 0, 1e300};
  Map vanishing{1e-200, 0, 0, 1e-200};
  const Case cases[] = {{singular, 0, 8, 0},        {nan, 0, 8, 0},       {inf, 1, 8, 0},
                        {hugeDeterminant, 0, 8, 0}, {vanishing, 1, 8, 0}, {Map{}, 2, 8, 0},
                        {Map{}, -1, 8, 0},          {Map{}, 0, 4, 0},     {Map{}, 1, 8, 1}};
  for (const Case& c : cases) {
    TestImage src(4, 4, 8, 1, 0, 5);
    src.desc.bitsPerSample = static_cast<uint16_t>(c.bits);
    src.desc.colourType = static_cast<uint16_t>(c.colourType);
    TestImage dst(4, 4, 8, 1, 0, 9);
    EXPECT_EQ(Affine(dst, src, c.m, c.interpolation), -1);
    EXPECT_EQ(dst.get(2, 2), 9u);
  }
}

TEST(Affine, NearestThresholds) {
  TestImage src = Row({10, 20, 30, 40});
  struct Case {
    double sx, sy;
    unsigned expected;
  };
  const Case cases[] = {
      {-0.4999999999, 0, 10},      {-0.5, 0, 99},       {4 - 0.5000000001, 0, 40}, {3.5, 0, 99},
      {2.5, 0, 40},                {1.4999, 0, 20},     {0, -0.4999999999, 10},    {0, -0.5, 99},
      {0, 1 - 0.5000000001, 10},   {0, 0.5, 99},        {kNaN, 0, 99},             {0, kNaN, 99},
      {kInf, 0, 99},               {-kInf, 0, 99},      {0, kInf, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(SampleAt(src, c.sx, c.sy, 0, 99), c.expected) << c.sx << "," << c.sy;
}

TEST(Affine, BilinearThresholds) {
  TestImage pair = Row({10, 21, 30, 40});
  TestImage hundred = Row({100, 100});
  struct Case {
    TestImage* src;
    double sx, sy;
    unsigned blank, expected;
  };
  const Case cases[] = {
      {&pair, 0.5, 0, 0, 15},              // mean of 10 and 21, truncated
      {&hundred, -0.5, 0, 0, 50},          // half blank
      {&hundred, -1e-11, 0, 0, 100},       // a rounding error left of column 0
      {&hundred, -2e-10, 0, 0, 99},        // truly left: a trace of the blank
      {&hundred, -0.9999999999, 0, 0, 0},  // last position that is inside
      {&hundred, -1.0, 0, 7, 7},           // outside: not written
      {&hundred, 1.5, 0, 200, 150},        // right of the last column
      {&hundred, 2 - 1e-10, 0, 0, 0},      // trace of the pixel, truncated
      {&hundred, 2 - 0.9e-10, 0, 7, 7},    // outside
      {&hundred, 1, 0, 255, 100},          // x1 = W with weight 0
      {&hundred, 0, 0.5, 0, 50},           // row below the source
      {&hundred, 0, -0.5, 255, 177},       // row above: 127.5 + 50
      {&pair, kNaN, 0, 7, 7},
      {&pair, 0, -kInf, 7, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SampleAt(*c.src, c.sx, c.sy, 1, c.blank), c.expected) << c.sx << "," << c.sy;
}

TEST(Affine, ScalingByTwo) {
  TestImage src = Row({0, 10, 20, 30});
  Map m{2, 0, 0, 2};
  TestImage nearest(8, 1, 8, 1, 0, 99);
  ASSERT_EQ(Affine(nearest, src, m, 0), 0);
  const unsigned expected[] = {0, 10, 10, 20, 20, 30, 30, 99};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(nearest.get(x, 0), expected[x]) << x;

  TestImage odd = Row({0, 11, 20, 30});
  TestImage bilinear(8, 1, 8, 1, 0, 0);
  ASSERT_EQ(Affine(bilinear, odd, m, 1), 0);
  EXPECT_EQ(bilinear.get(1, 0), 5u);
  EXPECT_EQ(bilinear.get(2, 0), 11u);
}

// A rotated black square on white: bilinear edges blend toward the blank,
// nearest edges do not.
TEST(Affine, BilinearEdgesBlendTowardTheBlank) {
  TestImage src(16, 16, 8, 1, 0, 0);
  const double t = 0.5;
  Map m{std::cos(t), -std::sin(t), std::sin(t), std::cos(t), 7.5, 7.5, 11.5, 11.5};
  for (int interpolation : {0, 1}) {
    TestImage dst(24, 24, 8, 1, 0, 255);
    ASSERT_EQ(Affine(dst, src, m, interpolation), 0);
    int between = 0, black = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        between += dst.get(x, y) != 0 && dst.get(x, y) != 255;
        black += dst.get(x, y) == 0;
      }
    EXPECT_GT(black, 150);
    if (interpolation == 0) {
      EXPECT_EQ(between, 0);
    } else {
      EXPECT_GT(between, 30);
    }
  }
}

// Sources wider than 2^20, where the edge thresholds round: the last
// position inside takes the last pixel, never one past it.
TEST(Affine, NearestOnAVeryWideSource) {
  const int width = (1 << 20) + 5;
  TestImage src(width, 1, 8, 1, 0, 0);
  src.set(width - 1, 0, 77);
  EXPECT_EQ(SampleAt(src, width - 0.5000000001, 0, 0, 9), 77u);
  EXPECT_EQ(SampleAt(src, width - 0.5, 0, 0, 9), 77u);  // the threshold rounds to W - 0.5 here
  EXPECT_EQ(SampleAt(src, width - 0.4999, 0, 0, 9), 9u);
}

// A destination without pixels has no blank to read; a source with a
// negative size has no position inside.
TEST(Affine, EmptyImages) {
  TestImage src(4, 4, 16, 1, 0, 5);
  tag_IMAGEDESC none = src.desc;
  none.width = 0;
  none.height = 0;
  for (int interpolation : {0, 1})
    EXPECT_EQ(GEOMETRY_AffineTransformation(&none, nullptr, &src.desc, src.data(), 1, 0, 0, 1, 0, 0, 0, 0,
                                            interpolation),
              0);

  TestImage dst(4, 4, 16, 1, 0, 9);
  src.desc.width = -4;
  for (int interpolation : {0, 1}) {
    ASSERT_EQ(Affine(dst, src, Map{}, interpolation), 0);
    EXPECT_EQ(dst.get(1, 1), 0x0909u);
  }
}

}  // namespace
