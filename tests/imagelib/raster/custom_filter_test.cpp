// RASTER_CustomFilter and the convolution procedures: the Part's cases,
// a check that no fused multiply-add crept into the build, scipy's
// correlation as reference, and the inputs it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "generic_runs.h"
#include "mvplatform/memblock.h"
#include "mvraster.h"
#include "reference_tools.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

// Only the source descriptor is passed, so the destination buffer is read with the source's
// geometry. The default record is value-initialised, so all its flags are zero.
int32_t Custom(TestImage& dst, TestImage& src, const std::vector<double>& coef, int size,
               const tag_POSTPROC& post = {}) {
  return RASTER_CustomFilter(&src.desc, dst.data(), src.data(), coef.data(), size, &post);
}

// On a uniform source every window that fits wholly inside the image sees the same values. Each
// such pixel therefore holds the post-processed sum of the coefficients times the value, and
// pixels nearer the edge than half the kernel keep their fill. For 30 under a 3x3 kernel of ones
// the sum is 270, stored as 270 - 256 = 14, or as 255 when clipped at 255. A 1x1 kernel of -1 on
// 77 gives -77, stored as 179, or as 77 with DoABSPrep set.
TEST(CustomFilter, UniformImagesInsideTheBorder) {
  struct Case {
    int size;
    double coefficient;
    unsigned value;
    int absPrep, clip;
    unsigned expected;
  };
  const Case cases[] = {
      {3, 1, 20, 0, 0, 180},  // 9 x 20
      {3, 1, 30, 0, 0, 14},   // 270 wraps
      {3, 1, 30, 0, 1, 255},  // unless clipping bounds it
      {1, -1, 77, 0, 0, 256 - 77},
      {1, -1, 0, 0, 0, 0},
      {1, -1, 77, 1, 0, 77},
  };
  for (const auto& c : cases) {
    // The destination is pre-filled with 0xEE so that any pixel the filter leaves alone stays
    // recognisable.
    TestImage src(6, 5, 8, 1, 3, static_cast<uint8_t>(c.value)), dst(6, 5, 8, 1, 3, 0xEE);
    std::vector<double> coef(c.size * c.size, c.coefficient);
    tag_POSTPROC post{};
    post.DoABSPrep = c.absPrep;
    post.DoClip = c.clip;
    post.ClipMax = 255;
    ASSERT_EQ(Custom(dst, src, coef, c.size, post), 0);
    // Width of the unwritten border: 1 for a 3x3 kernel, and 0 for 1x1, where every pixel counts
    // as inside.
    const int half = c.size / 2;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool inside = x >= half && x < 6 - half && y >= half && y < 5 - half;
        EXPECT_EQ(dst.get(x, y), inside ? c.expected : 0xEEu) << c.size << " " << x << "," << y;
      }
  }
}

// -0.3 * 1 + 0.1 * 3 is 5.55e-17 when each product is rounded and 2.78e-17
// when fused; a gain of 1e17 makes the difference the stored value.
TEST(CustomFilter, NoFusedMultiplyAdd) {
  // Only two source pixels are nonzero, 1 at (0,0) and 3 at (1,0). The 2x2 window at (1,1) takes
  // in both, and the other two coefficients are 0.
  TestImage src(3, 3, 8, 1), dst(3, 3, 8, 1), generic(3, 3, 8, 1);
  src.set(0, 0, 1);
  src.set(1, 0, 3);
  const std::vector<double> coef = {-0.3, 0.1, 0, 0};
  tag_POSTPROC post{};
  post.DoLinear = 1;
  // Scaled by 1e17, the rounded sum gives 5.55 and the fused one 2.78, which truncate to 5 and 2.
  post.Gain = 1e17;
  ASSERT_EQ(Custom(dst, src, coef, 2, post), 0);
  EXPECT_EQ(dst.get(1, 1), 5u);
  // The generic driver running the exported per-pixel procedure must store the same 5, so neither
  // path fuses.
  ASSERT_EQ(rastertest::GenericConvolution(generic.data(), src, coef.data(), 2, post), 0);
  EXPECT_EQ(generic.get(1, 1), 5u);
}

// Each bad argument must return -1 and leave the destination untouched: sizes of zero or below
// including INT32_MIN, a null coefficient array, and depths other than 8 and 16.
TEST(CustomFilter, RefusesBeforeWriting) {
  TestImage src(8, 8, 8, 1, 3, 9), dst(8, 8, 8, 1, 3, 0x3C);
  const std::vector<uint8_t> before = dst.bytes;
  const std::vector<double> coef(9, 1.0);
  for (int size : {0, -1, -3, INT32_MIN}) EXPECT_EQ(Custom(dst, src, coef, size), -1) << size;
  EXPECT_EQ(RASTER_CustomFilter(&src.desc, dst.data(), src.data(), nullptr, 3, nullptr), -1);
  for (int bits : {12, 1, 32}) {
    // Only the descriptor changes depth while the buffers stay those of the 8-bit images, so the
    // depth is judged from the descriptor alone.
    TestImage odd(8, 8, bits, 1);
    EXPECT_EQ(RASTER_CustomFilter(&odd.desc, dst.data(), src.data(), coef.data(), 3, nullptr), -1) << bits;
  }
  EXPECT_EQ(dst.bytes, before);
  // A kernel larger than the image writes nothing and acquires nothing.
  std::vector<double> big(101 * 101, 1.0);
  // 101 exceeds both sides of the 8x8 image, so no window fits; this returns 0, not an error.
  EXPECT_EQ(Custom(dst, src, big, 101), 0);
  EXPECT_EQ(dst.bytes, before);
}

// Allocation hook that answers 1 to every request, making every allocation fail.
int FailAll(size_t) { return 1; }

TEST(CustomFilter, OutOfMemoryIsMinusThreeAndWritesNothing) {
  // Covers both a separate destination and filtering in place, where destination and source are
  // one buffer.
  for (bool inPlace : {false, true}) {
    TestImage src(8, 8, 16, 1, 3, 9), dst(8, 8, 16, 1, 3, 0x3C);
    const std::vector<uint8_t> before = inPlace ? src.bytes : dst.bytes;
    const std::vector<double> coef(9, 1.0);
    // The hook is installed only around the call and removed before any expectation runs, so later
    // allocations succeed.
    MemSetFailHook(FailAll);
    const int32_t rc = RASTER_CustomFilter(&src.desc, inPlace ? src.data() : dst.data(), src.data(), coef.data(), 3,
                                           nullptr);
    MemSetFailHook(nullptr);
    EXPECT_EQ(rc, -3);
    // Even in place, the target must still hold its original bytes.
    EXPECT_EQ(inPlace ? src.bytes : dst.bytes, before);
  }
}

// scipy.ndimage.correlate in float64 (the kernel is not mirrored; for an
// even size it reaches further left and up), truncated and wrapped, on the
// inside of the border. Coefficients in quarters keep every sum exact, so
// the order of the additions cannot matter to the reference.
TEST(CustomFilter, MatchesScipyCorrelation) {
  mvtest::TempDir dir;
  // A fixed seed, so the images, kernels and expected bytes repeat from run to run.
  std::mt19937 rng(4);
  struct Case {
    int bits, size;
    tag_POSTPROC post;
  };
  // Gain -0.5 and offset 100 followed by an absolute value, repeated by the script's linear and
  // abspost steps.
  tag_POSTPROC linear{};
  linear.DoLinear = 1;
  linear.Gain = -0.5;
  linear.Offset = 100;
  linear.DoABSPost = 1;
  const Case cases[] = {{8, 3, {}}, {16, 3, {}}, {8, 4, {}}, {16, 5, linear}, {8, 5, linear}};
  std::string list;
  std::vector<TestImage> outputs;
  int index = 0;
  for (const auto& c : cases) {
    TestImage src(23, 17, c.bits, 1), dst(23, 17, c.bits, 1);
    src.randomise(rng);
    std::vector<double> coef(c.size * c.size);
    // rng() % 33 is 0 to 32, so each coefficient is a multiple of 0.25 from -4 to 4.
    for (auto& w : coef) w = static_cast<int>(rng() % 33) / 4.0 - 4.0;
    ASSERT_EQ(Custom(dst, src, coef, c.size, c.post), 0);
    const std::string base = dir.file("case" + std::to_string(index++));
    mvtest::WriteBytes(base + ".src", src.bytes);
    // Raw doubles of 8 bytes each, read back by the script as float64 in the machine's byte order.
    std::ofstream(base + ".kernel", std::ios::binary)
        .write(reinterpret_cast<const char*>(coef.data()), static_cast<std::streamsize>(coef.size() * 8));
    // The stride lets the script cut off each row's padding; the post fields let it repeat the
    // linear and absolute steps.
    std::ofstream(base + ".meta") << "23 17 " << c.bits << " " << c.size << " " << src.desc.stride << " "
                                  << c.post.DoLinear << " " << c.post.Gain << " " << c.post.Offset << " "
                                  << c.post.DoABSPost << "\n";
    list += base + "\n";
    // Kept for comparison after the single Python run that handles every case.
    outputs.push_back(dst);
  }
  // mode='constant' pads with zeros, which only affects the border that is sliced away; trunc and
  // the mask then give truncation and wraparound at 8 or 16 bits.
  const char* script = R"(
import sys, numpy as np
from scipy import ndimage
for base in open(sys.argv[1]).read().split():
    meta = open(base + '.meta').read().split()
    w, h, bits, size, stride, linear = map(int, meta[:6])
    gain, offset, abspost = float(meta[6]), float(meta[7]), int(meta[8])
    raw = np.fromfile(base + '.src', np.uint8).reshape(h, stride)[:, :w * bits // 8].copy()
    img = raw.view('<u2' if bits == 16 else np.uint8).astype(np.float64)
    k = np.fromfile(base + '.kernel', np.float64).reshape(size, size)
    v = ndimage.correlate(img, k, mode='constant')
    if linear: v = v * gain + offset
    if abspost: v = np.abs(v)
    half = size // 2
    inner = np.trunc(v[half:h - half, half:w - half]).astype(np.int64) & (0xFFFF if bits == 16 else 0xFF)
    inner.astype('<u2' if bits == 16 else np.uint8).tofile(base + '.out')
)";
  mvtest::WriteBytes(dir.file("list"), std::vector<uint8_t>(list.begin(), list.end()));
  std::string output;
  // One interpreter run covers all cases; its captured output is printed when it fails.
  ASSERT_EQ(mvtest::RunPython(script, {dir.file("list")}, &output), 0) << output;
  for (size_t i = 0; i < outputs.size(); ++i) {
    // Only the interior is compared: for size 4, half is 2 and the block is 19 by 13 pixels
    // starting at (2,2).
    const int half = cases[i].size / 2;
    EXPECT_EQ(outputs[i].packed(half, half, 23 - 2 * half, 17 - 2 * half),
              mvtest::ReadBytes(dir.file("case" + std::to_string(i) + ".out")))
        << "case " << i;
  }
}

}  // namespace
