// The operand's extent: pixels beyond it take the "outside" values, and an
// operand is never read past its own size. Samples are independent of the
// channel they belong to.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "mvcomposite.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

tag_POSTPROC NoPost() {
  tag_POSTPROC post{};
  post.Gain = 1;
  return post;
}

int32_t Arithmetic(TestImage& dst, TestImage& src, TestImage& operand, int32_t op, const tag_POSTPROC& post) {
  return COMPOSITE_Arithmetic(&dst.desc, dst.data(), &src.desc, src.data(), &operand.desc, operand.data(), op,
                              &post);
}

// The value stored outside the operand, from the operation table.
unsigned OutsideValue(int32_t op, unsigned a, unsigned top) {
  switch (op) {
    case COMPOSITE_OP_DIV: return top;
    case COMPOSITE_OP_MOD: return 0;
    case COMPOSITE_OP_SQUARESUM: {
      const uint64_t square = uint64_t{a} * a;
      if (top == 65535 && square > 2147483647u) return top;
      return static_cast<unsigned>(square & top);
    }
    case COMPOSITE_OP_POW: return 0;
    case COMPOSITE_OP_LOG: return a == 0 ? 1 : 0;
    case COMPOSITE_OP_ATAN: return 0;
    default: return a;
  }
}

// A 20 x 20 image with a 10 x 10 operand whose buffer ends with its last
// pixel: inside, the same as with a full-size operand; outside, the table's
// last column.
TEST(ArithmeticOperand, SmallerOperandUsesTheOutsideValues) {
  std::mt19937 rng(31);
  for (int bits : {8, 16})
    for (int32_t op = 0; op <= 14; ++op) {
      TestImage src(20, 20, bits, 1), small(10, 10, bits, 1, 0), full(20, 20, bits, 1);
      src.randomise(rng);
      small.randomise(rng);
      for (int x = 0; x < 20; x += 3) src.set(x, 19 - x, 0);  // zeros for Log
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) full.set(x, y, small.get(x, y));
      TestImage got(20, 20, bits, 1), want(20, 20, bits, 1);
      ASSERT_EQ(Arithmetic(got, src, small, op, NoPost()), 0);
      ASSERT_EQ(Arithmetic(want, src, full, op, NoPost()), 0);
      const unsigned top = bits == 8 ? 255 : 65535;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
          const unsigned expected = (x < 10 && y < 10) ? want.get(x, y) : OutsideValue(op, src.get(x, y), top);
          ASSERT_EQ(got.get(x, y), expected) << "op " << op << " bits " << bits << " at " << x << "," << y;
        }
    }
}

// An operand of fewer samples per pixel than the destination is read only as
// far as its rows reach: whole destination pixels within them.
TEST(ArithmeticOperand, NarrowerOperandFormatIsNotOverRead) {
  TestImage src(20, 20, 8, 3, 0, 5), operand(10, 10, 8, 1, 0, 1), dst(20, 20, 8, 3, 0);
  ASSERT_EQ(Arithmetic(dst, src, operand, COMPOSITE_OP_ADD, NoPost()), 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(dst.get(x, y, c), (x < 3 && y < 10) ? 6u : 5u) << x << "," << y;
}

TEST(ArithmeticOperand, NegativeOperandSizeHasNoPixelInside) {
  TestImage src(4, 4, 16, 1, 0, 5), operand(4, 4, 16, 1, 0, 1), dst(4, 4, 16, 1, 0);
  for (auto [w, h] : {std::pair{-1, 4}, std::pair{4, -1}}) {
    operand.desc.width = w;
    operand.desc.height = h;
    ASSERT_EQ(Arithmetic(dst, src, operand, COMPOSITE_OP_DIV, NoPost()), 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(dst.get(x, y), 65535u);
  }
}

// An RGB or CMYK image gives the bytes of a gray image three or four times
// as wide holding the same samples.
TEST(ArithmeticOperand, ChannelsAreIndependent) {
  std::mt19937 rng(32);
  tag_POSTPROC post = NoPost();
  post.DoLinear = 1;
  post.Gain = 0.75;
  post.Offset = 3.25;
  for (int bits : {8, 16})
    for (int channels : {3, 4})
      for (int32_t op = 0; op <= 14; ++op) {
        TestImage src(7, 5, bits, channels, 0), operand(4, 3, bits, channels, 0), dst(7, 5, bits, channels, 0);
        src.randomise(rng);
        operand.randomise(rng);
        TestImage graySrc(7 * channels, 5, bits, 1, 0), grayOperand(4 * channels, 3, bits, 1, 0),
            grayDst(7 * channels, 5, bits, 1, 0);
        graySrc.bytes = src.bytes;
        grayOperand.bytes = operand.bytes;
        ASSERT_EQ(Arithmetic(dst, src, operand, op, post), 0);
        ASSERT_EQ(Arithmetic(grayDst, graySrc, grayOperand, op, post), 0);
        ASSERT_EQ(dst.bytes, grayDst.bytes) << "op " << op << " bits " << bits << " channels " << channels;
      }
}

}  // namespace
