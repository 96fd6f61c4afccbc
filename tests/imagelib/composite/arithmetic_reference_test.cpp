// Every operation on random images against a reference written from the
// operation table in Python: numpy for the integer operations, the math
// module (the same C library functions) for roots, powers, logarithms and
// arc tangents, with the two storing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "mvcomposite.h"
#include "reference_tools.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

// For one depth, this writes the expected bytes of all 15 operations, in the order of their op
// numbers, each with and without post-processing, into files named ref-op-mode. pow_ returns HUGE
// once y reaches LIMIT / ln x, which is where x to the power y would reach HUGE. store turns NaN,
// infinities and values outside the signed 64-bit range into 0, then truncates and keeps the low
// bits. Saturating storage, used for Pow and, at 16 bits, for Multi and SquareSum, stores 0 below
// the int32 range and the maximum above it.
const char* kScript = R"(
import sys, math, numpy as np
d, bits, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
dtype = np.uint8 if bits == 8 else np.dtype('<u2')
M = 255 if bits == 8 else 65535
a = np.fromfile(d + '/src', dtype=dtype).astype(np.int64).ravel()
b = np.fromfile(d + '/operand', dtype=dtype).astype(np.int64).ravel()
LIMIT = math.log(2) * 1023.9975
HUGE = math.pow(2, 1023.9975)

def each(f):
    return np.array([f(int(x), int(y)) for x, y in zip(a, b)], dtype=np.float64)

def pow_(x, y):
    if x == 0: return 0.0
    if x == 1: return 1.0
    return HUGE if y >= LIMIT / math.log(x) else math.pow(x, y)

def log_(x, y):
    if x == 0: return 1.0 if y == 0 else 0.0
    if y >= 2: return math.log(x) / math.log(y)
    return float(M) if y == 1 else 0.0

values = [
    a + b, a - b, a * b,
    np.where(b > 0, a / np.maximum(b, 1), M),
    np.where(b > 0, a % np.maximum(b, 1), 0),
    np.maximum(a, b), np.minimum(a, b), a & b, a | b, a ^ b,
    a * a + b * b,
    each(lambda x, y: math.sqrt(x * x + y * y)),
    each(pow_), each(log_),
    each(lambda x, y: 0.0 if x == 0 and y == 0 else math.atan2(x, y)),
]

def post(v, mode):
    v = np.asarray(v, dtype=np.float64)
    if mode == 1:
        v = v * -0.37 + 12.5
        v = np.abs(v)
        v = np.minimum(v, 3e9)
        v = np.maximum(v, 1.0)
    return v

def store(v, saturating):
    v = v.copy()
    bad = ~np.isfinite(v) | (v >= 2.0 ** 63) | (v < -2.0 ** 63)
    out = np.trunc(np.where(bad, 0, v)).astype(np.int64) & M
    if saturating:
        out = np.where(v < -2147483648.0, 0, np.where(v > 2147483647.0, M, out))
    return out

for op, v in enumerate(values):
    for mode in (0, 1):
        saturating = op == 12 or (bits == 16 and op in (2, 10))
        store(post(v, mode), saturating).astype(dtype).tofile('%s/ref-%d-%d' % (d, op, mode))
)";

// Mode 1 must match post() in the script: multiply by -0.37, add 12.5, take the absolute value,
// then clip to the range 1 to 3e9; mode 0 sets no flag.
tag_POSTPROC PostOf(int mode) {
  tag_POSTPROC post{};
  post.Gain = 1;
  if (mode == 1) {
    post.DoLinear = post.DoABSPost = post.DoClip = 1;
    post.Gain = -0.37;
    post.Offset = 12.5;
    post.ClipMax = 3e9;
    post.ClipMin = 1.0;
  }
  return post;
}

TEST(ArithmeticReference, EveryOperationAtBothDepths) {
  std::mt19937 rng(41);
  for (int bits : {8, 16}) {
    const int w = 32, h = 24;
    TestImage src(w, h, bits, 1, 0), operand(w, h, bits, 1, 0);
    src.randomise(rng);
    operand.randomise(rng);
    // Small samples, where powers and logarithms have their special cases.
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w; ++x) {
        // Source samples 0 and 1 reach the separate branches of Pow and Log, while the bottom half
        // of the rows keeps full-range random samples.
        src.set(x, y, src.get(x, y) % 6);
        operand.set(x, y, operand.get(x, y) % (bits == 8 ? 40 : 1100));
      }
    mvtest::TempDir dir;
    mvtest::WriteBytes(dir.file("src"), src.bytes);
    mvtest::WriteBytes(dir.file("operand"), operand.bytes);
    std::string output;
    // One script run per depth writes all 30 reference files that are read below.
    ASSERT_EQ(mvtest::RunPython(kScript, {dir.path(), std::to_string(bits), std::to_string(w), std::to_string(h)},
                                &output),
              0)
        << output;
    for (int32_t op = 0; op <= 14; ++op)
      for (int mode : {0, 1}) {
        TestImage dst(w, h, bits, 1, 0);
        const tag_POSTPROC post = PostOf(mode);
        ASSERT_EQ(COMPOSITE_Arithmetic(&dst.desc, dst.data(), &src.desc, src.data(), &operand.desc,
                                       operand.data(), op, &post),
                  0);
        const std::vector<uint8_t> ref =
            mvtest::ReadBytes(dir.file("ref-" + std::to_string(op) + "-" + std::to_string(mode)));
        // The rows have no padding (pad 0), so the reference and the destination hold the same
        // number of bytes.
        ASSERT_EQ(ref.size(), dst.bytes.size());
        // Samples of bits / 8 bytes are compared one at a time, so a failure names the sample
        // index together with its a and b.
        for (size_t i = 0; i < ref.size(); i += bits / 8)
          ASSERT_TRUE(std::equal(ref.begin() + i, ref.begin() + i + bits / 8, dst.bytes.begin() + i))
              << "op " << op << " bits " << bits << " post " << mode << " sample " << i / (bits / 8) << " a "
              << src.get(static_cast<int>(i / (bits / 8)) % w, static_cast<int>(i / (bits / 8)) / w) << " b "
              << operand.get(static_cast<int>(i / (bits / 8)) % w, static_cast<int>(i / (bits / 8)) / w);
      }
  }
}

}  // namespace
