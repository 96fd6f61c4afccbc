// The stored value of every operation for chosen samples: the edge values,
// the storing rules, the two Pow constants and the refusals.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "mvcomposite.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum Post { kNone, kClip255, kAbsPrep, kGain100, kTiny, kGainInf, kGainMinusInf, kGainNaN, kGain2 };

// Every setting starts from a gain of 1 and a clip maximum of 255, so kClip255 only has to turn
// clipping on; the infinite and NaN gains test how non-finite values are stored.
tag_POSTPROC PostOf(Post p) {
  tag_POSTPROC post{};
  post.Gain = 1.0;
  post.ClipMax = 255.0;
  switch (p) {
    case kNone: break;
    case kClip255: post.DoClip = 1; break;
    case kAbsPrep: post.DoABSPrep = 1; break;
    case kGain100: post.DoLinear = 1; post.Gain = 100; break;
    case kTiny: post.DoLinear = 1; post.Gain = 1e-300; break;
    case kGainInf: post.DoLinear = 1; post.Gain = kInf; break;
    case kGainMinusInf: post.DoLinear = 1; post.Gain = -kInf; break;
    case kGainNaN: post.DoLinear = 1; post.Gain = kNaN; break;
    case kGain2: post.DoLinear = 1; post.Gain = 2; break;
  }
  return post;
}

// The stored result of one gray sample a with operand sample b.
unsigned One(int32_t op, int bits, unsigned a, unsigned b, Post p) {
  // The images are 1 x 1 gray without padding, so the single stored sample is the whole result.
  TestImage src(1, 1, bits, 1, 0), operand(1, 1, bits, 1, 0), dst(1, 1, bits, 1, 0);
  src.set(0, 0, a);
  operand.set(0, 0, b);
  const tag_POSTPROC post = PostOf(p);
  EXPECT_EQ(COMPOSITE_Arithmetic(&dst.desc, dst.data(), &src.desc, src.data(), &operand.desc, operand.data(), op,
                                 &post),
            0);
  return dst.get(0, 0);
}

struct Case {
  int32_t op;
  int bits;
  unsigned a, b;
  Post post;
  unsigned expected;
};

// Worked stores: at 8 bits, 200 + 100 = 300 keeps its low byte, 44, and 100 - 200 = -100 stores
// 156; at 16 bits, 300 x 300 = 90000 stores 24464, while products and square sums above 2147483647
// store 65535. atan2(1, 0) = 1.5708 stores 1, or 157 after a gain of 100, and the logarithm of 10
// to base 3, 2.096, stores 2. The kTiny gain scales powers near 1e308 into the stored range, so
// their low bits tell the guarded value from the exact power.
const Case kCases[] = {
    {COMPOSITE_OP_ADD, 8, 200, 100, kNone, 44},
    {COMPOSITE_OP_ADD, 8, 200, 100, kClip255, 255},
    {COMPOSITE_OP_ADD, 16, 65535, 2, kNone, 1},
    {COMPOSITE_OP_SUB, 8, 100, 200, kNone, 156},
    {COMPOSITE_OP_SUB, 8, 100, 200, kAbsPrep, 100},
    {COMPOSITE_OP_SUB, 16, 100, 200, kNone, 65436},
    {COMPOSITE_OP_MULTI, 8, 16, 16, kNone, 0},
    {COMPOSITE_OP_MULTI, 8, 15, 17, kNone, 255},
    {COMPOSITE_OP_MULTI, 16, 300, 300, kNone, 24464},
    {COMPOSITE_OP_MULTI, 16, 65535, 65535, kNone, 65535},
    {COMPOSITE_OP_MULTI, 16, 46341, 46340, kNone, 23828},  // 2147441940, just below 2^31
    {COMPOSITE_OP_MULTI, 16, 46341, 46341, kNone, 65535},  // 2147488281, just above
    {COMPOSITE_OP_MULTI, 16, 2, 3, kGainInf, 65535},
    {COMPOSITE_OP_MULTI, 16, 2, 3, kGainMinusInf, 0},
    {COMPOSITE_OP_MULTI, 16, 2, 3, kGainNaN, 0},
    {COMPOSITE_OP_DIV, 8, 7, 2, kNone, 3},
    {COMPOSITE_OP_DIV, 8, 7, 2, kGain2, 7},  // real-valued: 3.5 before storing
    {COMPOSITE_OP_DIV, 8, 7, 0, kNone, 255},
    {COMPOSITE_OP_DIV, 16, 7, 0, kNone, 65535},
    {COMPOSITE_OP_DIV, 16, 65535, 1, kNone, 65535},
    {COMPOSITE_OP_MOD, 8, 7, 3, kNone, 1},
    {COMPOSITE_OP_MOD, 8, 7, 0, kNone, 0},
    {COMPOSITE_OP_MOD, 16, 65535, 256, kNone, 255},
    {COMPOSITE_OP_MAX, 8, 3, 200, kNone, 200},
    {COMPOSITE_OP_MIN, 16, 3, 200, kNone, 3},
    {COMPOSITE_OP_AND, 8, 0xF0, 0x3C, kNone, 0x30},
    {COMPOSITE_OP_OR, 16, 0xF000, 0x003C, kNone, 0xF03C},
    {COMPOSITE_OP_XOR, 8, 0xF0, 0x3C, kNone, 0xCC},
    {COMPOSITE_OP_SQUARESUM, 8, 16, 0, kNone, 0},
    {COMPOSITE_OP_SQUARESUM, 8, 3, 4, kNone, 25},
    {COMPOSITE_OP_SQUARESUM, 16, 40000, 0, kNone, 4096},
    {COMPOSITE_OP_SQUARESUM, 16, 50000, 0, kNone, 65535},
    {COMPOSITE_OP_SQUARESUM, 16, 32768, 32768, kNone, 65535},  // exactly 2^31
    {COMPOSITE_OP_RSS, 8, 3, 4, kNone, 5},
    {COMPOSITE_OP_RSS, 16, 65535, 65535, kNone, 27144},  // 92680.4 wraps
    {COMPOSITE_OP_POW, 8, 0, 0, kNone, 0},
    {COMPOSITE_OP_POW, 8, 0, 5, kNone, 0},
    {COMPOSITE_OP_POW, 8, 1, 200, kNone, 1},
    {COMPOSITE_OP_POW, 8, 7, 0, kNone, 1},
    {COMPOSITE_OP_POW, 8, 2, 8, kNone, 0},
    {COMPOSITE_OP_POW, 8, 2, 7, kNone, 128},
    {COMPOSITE_OP_POW, 8, 2, 31, kNone, 255},
    {COMPOSITE_OP_POW, 8, 2, 30, kNone, 0},
    {COMPOSITE_OP_POW, 8, 255, 200, kNone, 255},
    {COMPOSITE_OP_POW, 16, 2, 16, kNone, 0},
    {COMPOSITE_OP_POW, 16, 2, 31, kNone, 65535},
    {COMPOSITE_OP_POW, 8, 2, 2, kGainInf, 255},
    {COMPOSITE_OP_POW, 8, 2, 2, kGainMinusInf, 0},
    {COMPOSITE_OP_POW, 8, 2, 2, kGainNaN, 0},
    // The guard: from b = POW_LOG_LIMIT / ln a on the value is POW_HUGE.
    {COMPOSITE_OP_POW, 8, 255, 128, kTiny, 126},     // 255^128 = 1.0892889436678791e308
    {COMPOSITE_OP_POW, 8, 255, 129, kTiny, 18},      // POW_HUGE = 1.7945806675686562e308
    {COMPOSITE_OP_POW, 16, 2, 1023, kTiny, 34800},   // 2^1023
    {COMPOSITE_OP_POW, 16, 2, 1024, kTiny, 20498},   // POW_HUGE
    {COMPOSITE_OP_LOG, 8, 10, 3, kNone, 2},
    {COMPOSITE_OP_LOG, 8, 10, 1, kNone, 255},
    {COMPOSITE_OP_LOG, 16, 10, 1, kNone, 65535},
    {COMPOSITE_OP_LOG, 8, 5, 0, kNone, 0},
    {COMPOSITE_OP_LOG, 8, 0, 0, kNone, 1},
    {COMPOSITE_OP_LOG, 8, 0, 5, kNone, 0},
    {COMPOSITE_OP_LOG, 8, 1, 7, kNone, 0},
    {COMPOSITE_OP_ATAN, 8, 1, 0, kNone, 1},
    {COMPOSITE_OP_ATAN, 8, 1, 0, kGain100, 157},
    {COMPOSITE_OP_ATAN, 8, 0, 0, kGain100, 0},
    {COMPOSITE_OP_ATAN, 16, 1, 1, kGain100, 78},
    // The engine's rule: NaN and values past the 64-bit range store 0.
    {COMPOSITE_OP_ADD, 8, 2, 3, kGainInf, 0},
    {COMPOSITE_OP_ADD, 8, 2, 3, kGainNaN, 0},
};

TEST(ArithmeticValues, Table) {
  // Each case runs on its own 1 x 1 images, and a failure prints the case's operation, depth,
  // samples and post setting.
  for (const Case& c : kCases)
    EXPECT_EQ(One(c.op, c.bits, c.a, c.b, c.post), c.expected)
        << "op " << c.op << " bits " << c.bits << " a " << c.a << " b " << c.b << " post " << c.post;
}

TEST(ArithmeticValues, NormalisationMapsTheExtremesOntoTheFullRange) {
  for (int bits : {8, 16}) {
    // Results 13 .. 28: the scale is 255 / 15 = 17 (65535 / 15 = 4369), exact.
    TestImage src(8, 2, bits, 1), operand(8, 2, bits, 1), dst(8, 2, bits, 1);
    // Each source sample is v = 10 + 8y + x, and adding the operand's 3 gives results from 13 to
    // 28. Normalisation maps 13 to 0 and 28 to the maximum, so each result r stores (r - 13) times
    // 17 or 4369; for example, 28 stores 255 or 65535.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x) {
        src.set(x, y, 10 + 8 * y + x);
        operand.set(x, y, 3);
      }
    tag_POSTPROC post = PostOf(kNone);
    post.DoNormal = 1;
    ASSERT_EQ(COMPOSITE_Arithmetic(&dst.desc, dst.data(), &src.desc, src.data(), &operand.desc, operand.data(),
                                   COMPOSITE_OP_ADD, &post),
              0);
    const unsigned step = bits == 8 ? 17 : 4369;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.get(x, y), (8u * y + x) * step);
  }
}

TEST(ArithmeticValues, Refusals) {
  struct Case {
    int32_t op;
    int bits, colourType;
  };
  // Operation numbers outside 0..14, depths of 4 and 32, and colour types 1 and 7 must each return
  // -1.
  const Case cases[] = {{15, 8, 0}, {-1, 8, 0}, {std::numeric_limits<int32_t>::min(), 8, 0}, {0, 4, 0},
                        {0, 32, 0}, {0, 8, 1},  {0, 16, 7}};
  for (const Case& c : cases) {
    // The sixth constructor argument fills every sample, so dst starts as four bytes of 9, which
    // the final check requires to be unchanged. Only the destination's format is altered; the
    // source and the operand stay 8-bit gray.
    TestImage src(2, 2, 8, 1, 0, 1), operand(2, 2, 8, 1, 0, 1), dst(2, 2, 8, 1, 0, 9);
    dst.desc.bitsPerSample = static_cast<uint16_t>(c.bits);
    dst.desc.colourType = static_cast<uint16_t>(c.colourType);
    const tag_POSTPROC post = PostOf(kNone);
    EXPECT_EQ(COMPOSITE_Arithmetic(&dst.desc, dst.data(), &src.desc, src.data(), &operand.desc, operand.data(),
                                   c.op, &post),
              -1);
    EXPECT_EQ(dst.bytes, std::vector<uint8_t>(4, 9));
  }
}

}  // namespace
