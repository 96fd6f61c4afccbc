// Every operator, combination and depth against scipy.ndimage.correlate in
// float64, truncated toward zero and cut to the depth's low bits.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "edge_test_image.h"
#include "mvedge.h"
#include "reference_tools.h"

namespace {

using edgetest::Image;

// The script reshapes src.raw to (17, 29), so these constants and the script must change together.
// The image is built with no row padding, so its bytes are exactly width × height samples,
// little-endian at 16 bits as Image::set writes them.
constexpr int kWidth = 29, kHeight = 17;

// Each result is cut to the interior with [1:-1, 1:-1], so scipy's border mode never enters the
// comparison. For operator 3 both combine values write the same data, because it has a single
// kernel.
const char kScript[] = R"(
import sys, numpy as np
from scipy import ndimage
folder, bits = sys.argv[1], int(sys.argv[2])
dtype = np.uint8 if bits == 8 else np.dtype('<u2')
img = np.fromfile(folder + '/src.raw', dtype=dtype).reshape(17, 29).astype(np.float64)
kernels = {
  0: [[[0,0,0],[-1,0,1],[0,0,0]], [[0,-1,0],[0,0,0],[0,1,0]]],
  1: [[[-1,0,1]]*3, [[-1,-1,-1],[0,0,0],[1,1,1]]],
  2: [[[-1,0,1],[-2,0,2],[-1,0,1]], [[-1,-2,-1],[0,0,0],[1,2,1]]],
  3: [[[-1,-1,-1],[-1,8,-1],[-1,-1,-1]]],
}
for t, ks in kernels.items():
  r = [ndimage.correlate(img, np.array(k, dtype=np.float64))[1:-1, 1:-1] for k in ks]
  for combine in (0, 1):
    if t == 3: v = r[0]
    elif combine == 0: v = np.abs(r[0]) + np.abs(r[1])
    else: v = np.sqrt(r[0] ** 2 + r[1] ** 2)
    stored = np.trunc(v).astype(np.int64) & ((1 << bits) - 1)
    stored.astype(dtype).tofile('%s/out_%d_%d.raw' % (folder, t, combine))
)";

TEST(EdgeReference, MatchesScipyCorrelate) {
  std::mt19937 rng(99);
  for (int bits : {8, 16}) {
    mvtest::TempDir dir;
    Image src(kWidth, kHeight, bits, 0);
    src.randomise(rng);
    mvtest::WriteBytes(dir.file("src.raw"), src.bytes);
    std::string output;
    ASSERT_EQ(mvtest::RunPython(kScript, {dir.path(), std::to_string(bits)}, &output), 0) << output;
    for (uint32_t type = 0; type < 4; ++type) {
      for (int32_t combine : {0, 1}) {
        Image dst(kWidth, kHeight, bits, 0);
        tag_POSTPROC post{};
        // A zeroed post record turns every step off, so the test expects the raw operator result
        // stored as its low bits, which is what the script's trunc and mask produce.
        ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), type, combine, &post), 0);
        std::vector<uint8_t> inside;
        // dst.at(kWidth - 1, y) is an exclusive end, so each row adds columns 1 to kWidth-2. That
        // is 27 samples, or 54 bytes at 16 bits, in the same order the script writes them.
        for (int y = 1; y < kHeight - 1; ++y) inside.insert(inside.end(), dst.at(1, y), dst.at(kWidth - 1, y));
        const auto want = mvtest::ReadBytes(dir.file("out_" + std::to_string(type) + "_" + std::to_string(combine) + ".raw"));
        EXPECT_EQ(inside, want) << bits << " bits, type " << type << ", combine " << combine;
      }
    }
  }
}

}  // namespace
