// The entry points' row loops against the engine's generic row driver with
// the exported procedures and callbacks: identical bytes on random images of
// every depth and colour type.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "mvgeometry.h"
#include "row_driver.h"
#include "scoped_env.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

struct Layout {
  int bits, channels;
  RasterPixelProc copy, nearest, bilinear;
};
const Layout kLayouts[] = {
    {8, 1, RASTER_Copy8Proc, GEOMETRY_AffineNearest8Proc, GEOMETRY_AffineBiLinear8Proc},
    {8, 3, RASTER_Copy24Proc, GEOMETRY_AffineNearest24Proc, GEOMETRY_AffineBiLinear24Proc},
    {8, 4, RASTER_Copy32Proc, GEOMETRY_AffineNearest32Proc, GEOMETRY_AffineBiLinear32Proc},
    {16, 1, RASTER_Copy16Proc, GEOMETRY_AffineNearest16Proc, GEOMETRY_AffineBiLinear16Proc},
    {16, 3, RASTER_Copy48Proc, GEOMETRY_AffineNearest48Proc, GEOMETRY_AffineBiLinear48Proc},
    {16, 4, RASTER_Copy64Proc, GEOMETRY_AffineNearest64Proc, GEOMETRY_AffineBiLinear64Proc},
};

int Size(std::mt19937& rng) { return 1 + static_cast<int>(rng() % 37); }

// Two destinations with the same random start.
struct Pair {
  TestImage fast, generic;
  Pair(int w, int h, const Layout& l, std::mt19937& rng) : fast(w, h, l.bits, l.channels), generic(fast) {
    fast.randomise(rng);
    generic.bytes = fast.bytes;
  }
};

int32_t Generic(Pair& p, TestImage& src, RasterPixelProc proc, RasterLineProc prepLine, RasterLineProc postLine,
                RasterScanProc prep, void* op) {
  return mvtest::RunRowDriver(p.generic.desc, p.generic.data(), src.desc, src.data(),
                              mvtest::RowDriverProcs(proc, prepLine, postLine, prep), op);
}

TEST(GeometryDifferential, ReCanvas) {
  std::mt19937 rng(21);
  for (const Layout& l : kLayouts)
    for (int round = 0; round < 20; ++round) {
      TestImage src(Size(rng), Size(rng), l.bits, l.channels);
      src.randomise(rng);
      Pair p(Size(rng), Size(rng), l, rng);
      ASSERT_EQ(GEOMETRY_ReCanvas(&p.fast.desc, p.fast.data(), &src.desc, src.data()), 0);
      ASSERT_EQ(Generic(p, src, l.copy, RASTER_PrepLine, RASTER_PostLine, GEOMETRY_ReCanvasPrep, nullptr), 0);
      ASSERT_EQ(p.fast.bytes, p.generic.bytes) << l.bits << "x" << l.channels;
    }
}

TEST(GeometryDifferential, DeInterlace) {
  std::mt19937 rng(22);
  for (const Layout& l : kLayouts)
    for (int round = 0; round < 20; ++round) {
      const int field = round % 2;
      TestImage src(Size(rng), Size(rng) + 1, l.bits, l.channels);
      src.randomise(rng);
      const int fieldRows = field != 0 ? src.desc.height / 2 : (src.desc.height + 1) / 2;
      Pair p(src.desc.width, 1 + static_cast<int>(rng() % fieldRows), l, rng);
      ASSERT_EQ(GEOMETRY_DeInterlace(&p.fast.desc, p.fast.data(), &src.desc, src.data(), 0, field), 0);
      uint8_t flag = static_cast<uint8_t>(field);
      ASSERT_EQ(Generic(p, src, l.copy, GEOMETRY_DeInterlacePrepLine, GEOMETRY_DeInterlacePostLine,
                        GEOMETRY_ReCanvasPrep, &flag),
                0);
      ASSERT_EQ(p.fast.bytes, p.generic.bytes) << l.bits << "x" << l.channels;
    }
}

// Random rotations and scales, and a few maps that land on pixel centres and
// half pixels exactly, where the rounding rules decide.
std::vector<std::array<double, 8>> Maps(std::mt19937& rng) {
  std::vector<std::array<double, 8>> maps = {
      {1, 0, 0, 1, 0, 0, 0, 0}, {2, 0, 0, 2, 0, 0, 0, 0}, {0.5, 0, 0, 0.5, 0, 0, 0, 0}, {0, 1, -1, 0, 3, 4, 5, 6}};
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 6; ++i) {
    const double angle = unit(rng) * 6.3, scale = 0.4 + 2 * unit(rng);
    maps.push_back({scale * std::cos(angle), -scale * std::sin(angle), scale * std::sin(angle),
                    scale * std::cos(angle), 40 * unit(rng) - 5, 40 * unit(rng) - 5, 40 * unit(rng) - 5,
                    40 * unit(rng) - 5});
  }
  return maps;
}

using mvtest::SimdLevels;
using Map = std::array<double, 8>;  // a, b, c, d, OrgX, OrgY, OffsetX, OffsetY

// The transformation through the entry point and through the generic driver
// with the exported procedure, from the same destination bytes: the same
// result and the same bytes.
void ExpectSameAsGeneric(TestImage& src, Pair& p, const Layout& l, const Map& m, int interpolation) {
  ASSERT_EQ(GEOMETRY_AffineTransformation(&p.fast.desc, p.fast.data(), &src.desc, src.data(), m[0], m[1], m[2], m[3],
                                          m[4], m[5], m[6], m[7], interpolation),
            0);
  AffineWork work{};
  const double D = m[0] * m[3] - m[1] * m[2];
  work.src = src.data();
  work.m00 = m[3] / D;
  work.m01 = -m[1] / D;
  work.m10 = -m[2] / D;
  work.m11 = m[0] / D;
  work.OrgX = m[4];
  work.OrgY = m[5];
  work.OffsetX = m[6];
  work.OffsetY = m[7];
  for (int i = 0; i < 4; ++i) {
    if (l.bits == 8) work.blank8[i] = static_cast<uint8_t>(p.generic.get(0, 0));
    else work.blank16[i] = static_cast<uint16_t>(p.generic.get(0, 0));
  }
  ASSERT_EQ(Generic(p, src, interpolation == 0 ? l.nearest : l.bilinear, RASTER_PrepLine, RASTER_PostLine,
                    GEOMETRY_AffinePrep, &work),
            0);
  ASSERT_EQ(p.fast.bytes, p.generic.bytes) << l.bits << "x" << l.channels << " interpolation " << interpolation
                                           << " source " << src.desc.width << "x" << src.desc.height << " map "
                                           << m[0] << " " << m[1] << " " << m[2] << " " << m[3] << " " << m[4] << " "
                                           << m[5] << " " << m[6] << " " << m[7];
}

TEST_P(SimdLevels, Affine) {
  std::mt19937 rng(23);
  for (const Layout& l : kLayouts)
    for (const auto& m : Maps(rng))
      for (int interpolation : {0, 1}) {
        // Small images, and larger ones whose rows have long fast intervals.
        const int scale = rng() % 3 == 0 ? 4 : 1;
        TestImage src(scale * Size(rng), scale * Size(rng), l.bits, l.channels);
        src.randomise(rng);
        Pair p(scale * Size(rng), scale * Size(rng), l, rng);
        ExpectSameAsGeneric(src, p, l, m, interpolation);
      }
}

// Maps whose rows cross the source's edges at many places: shifts by parts
// of a pixel, scales up and down, both skews, a mirror and rotations about
// the centre, each placed so that the source lies inside the destination
// and runs start and end at its left, right, top and bottom edges.
std::vector<Map> EdgeMaps(int w, int h) {
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  // The destination is 2w + 70 by 2h + 3 pixels (below); its centre.
  const double dx = w + 34.5, dy = h + 1;
  std::vector<Map> maps = {
      {1, 0, 0, 1, 0, 0, 3.25, 1.5},        {1, 0, 0, 1, 1e-11, -1e-11, 0, 0},
      {1, 0, 0, 1, 0.5, 0.5, 7, 0},         {2.5, 0, 0, 2.5, 0, 0, 4, 1},
      {0.3, 0, 0, 0.7, cx, cy, dx, dy},     {1, 0.7, 0, 1, cx, cy, dx, dy},
      {1, 0, 0.6, 1, cx, cy, dx, dy},       {1, -1.3, 0.2, 1, cx, cy, dx, dy},
      {-1, 0, 0, 1, cx, cy, dx, dy},        {1, 0, 0, -1.5, cx, cy, dx, dy},
  };
  for (double angle : {0.01, 0.5235987755982988, 1.5707963267948966, 3.141592653589793, -0.7853981633974483, 2.0}) {
    const double scale = 1.3;
    maps.push_back({scale * std::cos(angle), -scale * std::sin(angle), scale * std::sin(angle),
                    scale * std::cos(angle), cx, cy, dx, dy});
  }
  return maps;
}

// Odd widths, one to three rows (and a few taller sources), rows with and
// without padding: every run of the vector loops, whole batches and their
// remainders, meets the source's edges; a source without padding lets the
// sanitiser catch a read past its last row.
TEST_P(SimdLevels, AffineAtTheSourceEdges) {
  struct Shape {
    int width, height;
  };
  std::vector<Shape> shapes;
  for (int width : {1, 2, 3, 7, 33, 131})
    for (int height : {1, 2, 3}) shapes.push_back({width, height});
  shapes.push_back({67, 40});
  shapes.push_back({201, 9});
  std::mt19937 rng(24);
  int round = 0;
  for (const Layout& l : kLayouts)
    for (const Shape& shape : shapes)
      for (const Map& m : EdgeMaps(shape.width, shape.height))
        for (int interpolation : {0, 1}) {
          const int pad = (round++ % 3) * 5;  // 0, 5 or 10 bytes after each row
          TestImage src(shape.width, shape.height, l.bits, l.channels, pad);
          src.randomise(rng);
          Pair p(2 * shape.width + 70, 2 * shape.height + 3, l, rng);
          ExpectSameAsGeneric(src, p, l, m, interpolation);
        }
}

INSTANTIATE_TEST_SUITE_P(GeometryDifferential, SimdLevels, mvtest::AllSimdLevels(), mvtest::SimdLevelName);

}  // namespace
