// COMPOSITE_Arithmetic's row loops against the engine's generic row driver
// with the exported procedure and line callbacks: identical bytes for every
// operation, format and kind of post-processing, on random images with
// operands smaller and larger than the source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <string>

#include "mvcomposite.h"
#include "row_driver.h"
#include "scoped_env.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

#define MV_PROC_ROW(name)                                                                        \
  {                                                                                              \
    COMPOSITE_##name##8Proc, COMPOSITE_##name##24Proc, COMPOSITE_##name##32Proc,                 \
        COMPOSITE_##name##16Proc, COMPOSITE_##name##48Proc, COMPOSITE_##name##64Proc             \
  }
const RasterPixelProc kProcs[15][6] = {
    MV_PROC_ROW(Add), MV_PROC_ROW(Sub),       MV_PROC_ROW(Multi), MV_PROC_ROW(Div), MV_PROC_ROW(Mod),
    MV_PROC_ROW(Max), MV_PROC_ROW(Min),       MV_PROC_ROW(And),   MV_PROC_ROW(Or),  MV_PROC_ROW(Xor),
    MV_PROC_ROW(SquareSum), MV_PROC_ROW(RSS), MV_PROC_ROW(Pow),   MV_PROC_ROW(Log), MV_PROC_ROW(Atan)};

struct Format {
  int bits, channels;
};
const Format kFormats[] = {{8, 1}, {8, 3}, {8, 4}, {16, 1}, {16, 3}, {16, 4}};

tag_POSTPROC PostOf(int mode) {
  tag_POSTPROC post{};
  post.Gain = 1;
  post.ClipMax = 255;
  switch (mode) {
    case 1: post.DoABSPrep = post.DoLinear = 1, post.Gain = -1.7, post.Offset = 0.3; break;
    case 2: post.DoLinear = post.DoABSPost = post.DoClip = 1, post.Gain = 0.01, post.Offset = -3, post.ClipMin = 1; break;
    case 3: post.DoNormal = 1; break;
    case 4: post.DoLinear = 1, post.Gain = 1e300; break;  // values past every range
    default: break;
  }
  return post;
}

int Size(std::mt19937& rng) { return 1 + static_cast<int>(rng() % 150); }

// Runs the entry point into `fast` and the generic driver into a copy of it;
// both must store the same bytes.
void ExpectSameAsGeneric(int f, int32_t op, int mode, TestImage& src, TestImage& operand, TestImage& fast) {
  TestImage generic = fast;
  const tag_POSTPROC post = PostOf(mode);
  ASSERT_EQ(COMPOSITE_Arithmetic(&fast.desc, fast.data(), &src.desc, src.data(), &operand.desc, operand.data(), op,
                                 &post),
            0);
  SecondOperand second{operand.desc.width, operand.desc.height, operand.desc.stride, operand.data(), nullptr,
                       nullptr};
  ASSERT_EQ(mvtest::RunRowDriver(
                generic.desc, generic.data(), src.desc, src.data(),
                mvtest::RowDriverProcs(kProcs[op][f], COMPOSITE_PrepLineArithmetic, COMPOSITE_PostLineArithmetic),
                &second, &post),
            0);
  ASSERT_EQ(fast.bytes, generic.bytes) << "op " << op << " format " << kFormats[f].bits << "x"
                                       << kFormats[f].channels << " post " << mode;
}

using mvtest::SimdLevels;

TEST_P(SimdLevels, RowLoopsMatchTheGenericDriver) {
  std::mt19937 rng(51);
  for (int f = 0; f < 6; ++f)
    for (int32_t op = 0; op <= 14; ++op)
      for (int mode = 0; mode <= 4; ++mode) {
        const Format& format = kFormats[f];
        const int w = Size(rng), h = Size(rng) / 8 + 1;
        // Rows padded or not (unpadded rows of a covering operand run as one).
        const int pad = mode % 2 == 0 ? 0 : 3;
        const bool covering = rng() % 2 == 0;
        TestImage src(w, h, format.bits, format.channels, pad),
            operand(covering ? w : Size(rng), covering ? h : Size(rng) / 8 + 1, format.bits, format.channels, pad);
        src.randomise(rng);
        operand.randomise(rng);
        // Small samples too, where the operations have their special cases.
        for (size_t i = 0; i < src.bytes.size(); i += 3) src.bytes[i] %= 3;
        for (size_t i = 1; i < operand.bytes.size(); i += 3) operand.bytes[i] %= 3;
        TestImage fast(w, h, format.bits, format.channels, pad);
        fast.randomise(rng);
        ExpectSameAsGeneric(f, op, mode, src, operand, fast);
      }
}

INSTANTIATE_TEST_SUITE_P(ArithmeticDifferential, SimdLevels, mvtest::AllSimdLevels(), mvtest::SimdLevelName);

// 8-bit images of a million samples look stored values up in a table: an
// operation of doubles, one of a division, one with post-processing.
TEST(ArithmeticDifferential, LargeEightBitImagesMatchTheGenericDriver) {
  std::mt19937 rng(52);
  const std::pair<int32_t, int> cases[] = {{COMPOSITE_OP_POW, 0}, {COMPOSITE_OP_MOD, 0}, {COMPOSITE_OP_ADD, 2}};
  for (const auto& [op, mode] : cases) {
    TestImage src(1024, 1024, 8, 1), operand(1000, 1020, 8, 1), fast(1024, 1024, 8, 1);
    src.randomise(rng);
    operand.randomise(rng);
    for (size_t i = 0; i < operand.bytes.size(); i += 2) operand.bytes[i] %= 40;
    ExpectSameAsGeneric(0, op, mode, src, operand, fast);
  }
}

// Destinations of 8 MB and more are written with streaming stores from a
// cache-line boundary on: whole images as one run, rows of a padded image
// one by one (each starting elsewhere within a line), and rows that leave
// the operand part way.
TEST(ArithmeticDifferential, StreamedDestinationsMatchTheGenericDriver) {
  std::mt19937 rng(53);
  struct Case {
    int32_t op;
    int f, width, height, pad, operandWidth;
  };
  const Case cases[] = {{COMPOSITE_OP_ADD, 0, 4096, 2048, 0, 4096},
                        {COMPOSITE_OP_MAX, 3, 2048, 2048, 3, 2048},
                        {COMPOSITE_OP_SUB, 0, 4099, 2048, 3, 3000}};
  for (const Case& c : cases) {
    const Format& format = kFormats[c.f];
    TestImage src(c.width, c.height, format.bits, format.channels, c.pad),
        operand(c.operandWidth, c.height, format.bits, format.channels, c.pad),
        fast(c.width, c.height, format.bits, format.channels, c.pad);
    src.randomise(rng);
    operand.randomise(rng);
    fast.randomise(rng);
    ExpectSameAsGeneric(c.f, c.op, 0, src, operand, fast);
  }
}

}  // namespace
