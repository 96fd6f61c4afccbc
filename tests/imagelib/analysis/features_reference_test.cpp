// Features per gray value on random images against numpy and scipy: counts,
// boxes and outlines from array operations, centroids from integer sums
// (and scipy.ndimage.center_of_mass), moments about the centroid as
// sequential sums in row order, angles from math.atan2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "analysis_results.h"
#include "image_builder.h"
#include "mvanalisys.h"
#include "reference_tools.h"

namespace {

using namespace AnalyColor;
using analytest::Features;
using mvtest::TestImage;

// There are 21 doubles per gray value in the script's output. Ours returns the first 19, and the
// last two are scipy's centre of mass, which is checked separately with a tolerance.
constexpr int kFields = 21;

// For each image i, the script reads i.size ("w h") and i.in (w*h bytes, no row padding) and
// writes i.out as 256*21 float64 values. A value with no pixels gets the library's markers: area
// 0, left/top 2147483647, right/bottom/centroid -1, outline counts 0, and BIG for the twelve
// doubles. The integer centroid takes element k = (n+1)//2 - 1 of the row-order y list and the
// column-order x list. Moments are summed with cumsum so the additions run in row order.
constexpr const char* kScript = R"PY(
import sys, math, numpy as np
from scipy import ndimage
folder, count = sys.argv[1], int(sys.argv[2])
BIG = 1.7976931348623157e308
HALF_ANGLE = 28.64788975654116
def angle(s, d):
    return 0.0 if s == 0 and d == 0 else math.atan2(2 * s, d) * HALF_ANGLE
for i in range(count):
    w, h = map(int, open('%s/%d.size' % (folder, i)).read().split())
    img = np.fromfile('%s/%d.in' % (folder, i), np.uint8).reshape(h, w)
    # Padding with -1 puts a differing neighbour beside every edge pixel.
    pad = np.pad(img.astype(np.int32), 1, constant_values=-1)
    near = lambda dy, dx: pad[1 + dy:h + 1 + dy, 1 + dx:w + 1 + dx] != img
    edge = near(-1, 0) | near(1, 0) | near(0, -1) | near(0, 1)
    anyside = edge | near(-1, -1) | near(-1, 1) | near(1, -1) | near(1, 1)
    out4 = np.bincount(img[anyside], minlength=256)  # named "4", looks at 8
    out8 = np.bincount(img[edge], minlength=256)     # named "8", looks at 4
    table = []
    for v in range(256):
        ys, xs = np.nonzero(img == v)                  # row order
        n = len(xs)
        if n == 0:
            table += [0, 2147483647, 2147483647, -1, -1, -1, -1, 0, 0] + [BIG] * 12
            continue
        cx, cy = np.nonzero(img.T == v)                # column order
        k = (n + 1) // 2 - 1
        sx, sy = int(xs.sum()), int(ys.sum())
        sxx, syy, sxy = int((xs * xs).sum()), int((ys * ys).sum()), int((xs * ys).sum())
        gx, gy = float(sx) / n, float(sy) / n
        dx, dy = xs - gx, ys - gy
        gxx, gyy, gxy = [float(np.cumsum(a)[-1]) for a in (dx * dx, dy * dy, dx * dy)]
        com = ndimage.center_of_mass(img == v)
        table += [n, xs.min(), ys.min(), xs.max(), ys.max(), cx[k], ys[k], out4[v], out8[v],
                  gx, gy, float(sx), float(sy), float(sxx), float(syy), gxx, gyy,
                  angle(float(sxy), float(sxx) - float(syy)), angle(gxy, gxx - gyy), com[1], com[0]]
    np.array(table, np.float64).tofile('%s/%d.out' % (folder, i))
)PY";

// Reads entry v of eleven slots in the script's field order. Every slot must be non-null, which
// the AllFeatures selection gives.
std::vector<double> Ours(const Features& f, int v) {
  const AnalyRegion r = f.get<AnalyRegion>(RegionSlot)[v];
  const AnalyPoint c = f.get<AnalyPoint>(GravityIntSlot)[v];
  const auto pair = [&](int slot) { return f.get<AnalyPair>(slot)[v]; };
  return {double(f.get<uint32_t>(AreaSlot)[v]), double(r.left), double(r.top), double(r.right), double(r.bottom),
          double(c.x), double(c.y), double(f.get<uint32_t>(OutLen4Slot)[v]), double(f.get<uint32_t>(OutLen8Slot)[v]),
          pair(GravitySlot).x, pair(GravitySlot).y, pair(Moment1OrgSlot).x, pair(Moment1OrgSlot).y,
          pair(Moment2OrgSlot).x, pair(Moment2OrgSlot).y, pair(GMoment2Slot).x, pair(GMoment2Slot).y,
          f.get<double>(PAngleOrgSlot)[v], f.get<double>(GPAngleSlot)[v]};
}

TEST(AnalyFeaturesReference, MatchNumpyAndScipy) {
  const struct {
    int w, h;
    // The shapes include a single column, a single row, and a set where 0 is listed fifteen times
    // beside one 7.
    std::vector<uint8_t> values;  // empty: every byte value
  } images[] = {{61, 47, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
                {40, 33, {}},
                {23, 64, {0, 255}},
                {1, 9, {0, 1, 2}},
                {9, 1, {0, 1, 2}},
                {33, 29, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}}};
  mvtest::TempDir dir;
  std::mt19937 rng(21);
  // Features cannot be copied, and so has no move either. unique_ptr keeps each result in place
  // until the script has run and the comparison starts.
  std::vector<std::unique_ptr<Features>> results;
  for (size_t i = 0; i < std::size(images); ++i) {
    TestImage img(images[i].w, images[i].h, 8, 1, 4);
    img.randomise(rng, images[i].values);
    results.push_back(std::make_unique<Features>());
    ASSERT_EQ(ANALY_GetCharacteristicsByColor(&img.desc, img.data(), &AllFeatures, results.back()->slots), 0);
    // The pixels are written in packed form because the script reshapes the raw bytes as h rows of
    // w.
    mvtest::WriteBytes(dir.file(std::to_string(i) + ".in"), img.packed());
    std::ofstream(dir.file(std::to_string(i) + ".size")) << images[i].w << ' ' << images[i].h;
  }
  std::string output;
  // The script's output is printed when it exits non-zero.
  ASSERT_EQ(mvtest::RunPython(kScript, {dir.path(), std::to_string(std::size(images))}, &output), 0) << output;

  const char* names[kFields] = {"area",    "left",  "top",   "right", "bottom", "centroid x", "centroid y",
                                "outLen4", "outLen8", "gravity x", "gravity y", "moment1 x", "moment1 y",
                                "moment2 x", "moment2 y", "gMoment2 x", "gMoment2 y", "pAngleOrg", "gpAngle",
                                "com x", "com y"};
  for (size_t i = 0; i < std::size(images); ++i) {
    const auto bytes = mvtest::ReadBytes(dir.file(std::to_string(i) + ".out"));
    // 256 values * 21 fields * 8 bytes = 43008 bytes. memcpy assumes the script wrote doubles in
    // this process's byte order.
    ASSERT_EQ(bytes.size(), 256u * kFields * sizeof(double));
    std::vector<double> ref(256 * kFields);
    std::memcpy(ref.data(), bytes.data(), bytes.size());
    for (int v = 0; v < 256; ++v) {
      const std::vector<double> ours = Ours(*results[i], v);
      const double* expected = &ref[v * kFields];
      // Exact equality on doubles: the sums must match numpy's bit for bit.
      for (size_t k = 0; k < ours.size(); ++k)
        EXPECT_EQ(ours[k], expected[k]) << "image " << i << " value " << v << " " << names[k];
      // scipy's centre of mass, formed its own way, agrees to rounding.
      for (int k : {0, 1}) {
        const double g = ours[9 + k], com = expected[19 + k];
        // Skipped for values with no pixels, where the library holds its marker and scipy has no
        // centre. The tolerance is relative, so for com = 30 it is 3.1e-8.
        if (g != AnalyNoPixel) {
          EXPECT_NEAR(g, com, 1e-9 * (1 + std::fabs(com))) << "image " << i << " value " << v << " " << names[19 + k];
        }
      }
    }
  }
}

}  // namespace
