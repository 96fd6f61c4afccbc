// The affine transformation against independent references: OpenCV's
// warpAffine (inverse map, transparent border) for nearest sampling and
// scipy's map_coordinates (linear, grid-constant) for bilinear sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mvgeometry.h"
#include "reference_tools.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

struct Transform {
  double a, b, c, d, orgX, orgY, offX, offY;
};

// A rotation with scale, a shear and a reduction, none centred on a pixel.
const Transform kTransforms[] = {
    {1.3 * std::cos(0.3), -1.3 * std::sin(0.3), 1.3 * std::sin(0.3), 1.3 * std::cos(0.3), 20.3, 14.1, 25.7, 19.2},
    {1.0, 0.37, 0.0, 1.0, 15.0, 10.0, 17.21, 9.93},
    {0.61, 0.0, 0.0, 0.77, 0.13, 0.41, 0.0, 0.0},
};

// One transformed image and what the reference needs to redo it.
struct Case {
  TestImage src, dst;
  Transform t;
  unsigned blank;
};

std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Runs `script` once over all cases (a folder each, its parameters in a
// file); for every sample it writes the allowed lowest and highest value into
// lo and hi.
void CompareWithReference(const std::string& script, std::vector<Case>& cases) {
  mvtest::TempDir dir;
  std::vector<std::string> folders;
  for (size_t k = 0; k < cases.size(); ++k) {
    Case& c = cases[k];
    const std::string folder = dir.file(std::to_string(k));
    std::filesystem::create_directory(folder);
    mvtest::WriteBytes(folder + "/src", c.src.bytes);
    std::string params;
    for (int v : {c.src.desc.width, c.src.desc.height, c.dst.desc.width, c.dst.desc.height,
                  static_cast<int>(c.src.desc.channels), static_cast<int>(c.src.desc.bitsPerSample),
                  static_cast<int>(c.blank)})
      params += std::to_string(v) + " ";
    for (double v : {c.t.a, c.t.b, c.t.c, c.t.d, c.t.orgX, c.t.orgY, c.t.offX, c.t.offY}) params += Number(v) + " ";
    const std::vector<uint8_t> text(params.begin(), params.end());
    mvtest::WriteBytes(folder + "/params", text);
    folders.push_back(folder);
  }
  std::string output;
  ASSERT_EQ(mvtest::RunPython(script, folders, &output), 0) << output;
  for (size_t k = 0; k < cases.size(); ++k) {
    TestImage& dst = cases[k].dst;
    const std::vector<uint8_t> lo = mvtest::ReadBytes(folders[k] + "/lo");
    const std::vector<uint8_t> hi = mvtest::ReadBytes(folders[k] + "/hi");
    const size_t samples = static_cast<size_t>(dst.desc.width) * dst.desc.height * dst.desc.channels;
    ASSERT_EQ(lo.size(), samples * 4);
    ASSERT_EQ(hi.size(), samples * 4);
    size_t i = 0;
    for (int y = 0; y < dst.desc.height; ++y)
      for (int x = 0; x < dst.desc.width; ++x)
        for (int c = 0; c < dst.desc.channels; ++c, ++i) {
          int32_t low, high;
          std::memcpy(&low, &lo[i * 4], 4);
          std::memcpy(&high, &hi[i * 4], 4);
          const int32_t got = static_cast<int32_t>(dst.get(x, y, c));
          ASSERT_TRUE(got >= low && got <= high) << "case " << k << " pixel " << x << "," << y << " sample " << c
                                                 << ": " << got << " not in " << low << ".." << high;
        }
  }
}

// The common part of both scripts: reads each case, forms our source
// positions in the library's order of operations, and saves what
// reference() allows.
const char* kScriptMain = R"(
import sys, numpy as np
for d in sys.argv[1:]:
    p = open(d + '/params').read().split()
    sw, sh, dw, dh, ch, bits, blank = map(int, p[:7])
    a, b, c, dd, orgx, orgy, offx, offy = map(float, p[7:15])
    dtype = np.uint8 if bits == 8 else np.dtype('<u2')
    src = np.fromfile(d + '/src', dtype=dtype).reshape(sh, sw, ch)
    D = a * dd - b * c
    m = (dd / D, -b / D, -c / D, a / D)
    ys, xs = np.mgrid[0:dh, 0:dw].astype(np.float64)
    sx = (xs - offx) * m[0] + (ys - offy) * m[1] + orgx
    sy = (xs - offx) * m[2] + (ys - offy) * m[3] + orgy
    M = np.array([[m[0], m[1], orgx - m[0] * offx - m[1] * offy],
                  [m[2], m[3], orgy - m[2] * offx - m[3] * offy]])
    lo, hi = reference(src, dtype, dw, dh, ch, blank, sx, sy, M)
    lo.astype('<i4').tofile(d + '/lo')
    hi.astype('<i4').tofile(d + '/hi')
)";

// OpenCV rounds positions in fixed point, so positions within 1/100 pixel of
// a tie or an edge may go either way: there any value is allowed.
const char* kNearestScript = R"(
import cv2, numpy as np
def reference(src, dtype, dw, dh, ch, blank, sx, sy, M):
    sh, sw = src.shape[:2]
    shape = (dh, dw) if ch == 1 else (dh, dw, ch)
    img = np.ascontiguousarray(src.reshape(sh, sw) if ch == 1 else src)
    out = cv2.warpAffine(img, M, (dw, dh), dst=np.full(shape, blank, dtype=dtype),
                         flags=cv2.INTER_NEAREST | cv2.WARP_INVERSE_MAP, borderMode=cv2.BORDER_TRANSPARENT)
    ref = out.reshape(dh, dw, ch).astype(np.int64)
    def tie(s):
        return np.abs((s - np.floor(s)) - 0.5) < 0.01
    unsure = tie(sx) | tie(sy)
    assert unsure.mean() < 0.1, unsure.mean()
    return np.where(unsure[:, :, None], 0, ref), np.where(unsure[:, :, None], 65535, ref)
)";

// Linear interpolation in float64, truncated; where the reference lies within
// 1e-6 of an integer, rounding may fall either side of it.
const char* kBilinearScript = R"(
import numpy as np
from scipy import ndimage
def reference(src, dtype, dw, dh, ch, blank, sx, sy, M):
    ref = np.empty((dh, dw, ch))
    for k in range(ch):
        ref[:, :, k] = ndimage.map_coordinates(src[:, :, k].astype(np.float64), [sy, sx], order=1,
                                               mode='grid-constant', cval=blank, prefilter=False)
    return np.floor(ref - 1e-6), np.floor(ref + 1e-6)
)";

struct Layout {
  int bits, channels;
};
const Layout kLayouts[] = {{8, 1}, {8, 3}, {16, 1}, {8, 4}};

// Every layout under every transform, the destination filled with the blank.
std::vector<Case> Transformed(int interpolation, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Case> cases;
  for (const Layout& l : kLayouts)
    for (const Transform& t : kTransforms) {
      const unsigned blank = l.bits == 8 ? 201 : 0x0505;
      Case c{TestImage(41, 29, l.bits, l.channels, 0), TestImage(53, 37, l.bits, l.channels, 0), t, blank};
      c.src.randomise(rng);
      for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 53; ++x)
          for (int s = 0; s < l.channels; ++s) c.dst.set(x, y, blank, s);
      EXPECT_EQ(GEOMETRY_AffineTransformation(&c.dst.desc, c.dst.data(), &c.src.desc, c.src.data(), t.a, t.b, t.c,
                                              t.d, t.orgX, t.orgY, t.offX, t.offY, interpolation),
                0);
      cases.push_back(std::move(c));
    }
  return cases;
}

TEST(AffineReference, NearestMatchesWarpAffine) {
  std::vector<Case> cases = Transformed(0, 11);
  CompareWithReference(std::string(kNearestScript) + kScriptMain, cases);
}

TEST(AffineReference, BilinearMatchesMapCoordinates) {
  std::vector<Case> cases = Transformed(1, 12);
  CompareWithReference(std::string(kBilinearScript) + kScriptMain, cases);
}

}  // namespace
