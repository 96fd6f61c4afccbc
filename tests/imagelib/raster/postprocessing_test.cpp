// The post-processing chain of one value and the rule that stores it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "mvraster.h"

namespace {

// One chain row: the five step switches, the record's parameters, an input and the exact expected
// output.
struct ChainCase {
  const char* name;
  int absPrep, linear, absPost, clip, normal;
  double gain, offset, clipMax, clipMin;
  double in, out;
};

// Each row checks one step or the order of two.
const ChainCase kChain[] = {
    {"nothing", 0, 0, 0, 0, 0, 2, 3, 0, 0, -7.5, -7.5},
    {"abs before", 1, 0, 0, 0, 0, 0, 0, 0, 0, -7.5, 7.5},
    {"abs after alone", 0, 0, 1, 0, 0, 0, 0, 0, 0, -7.5, 7.5},
    {"linear", 0, 1, 0, 0, 0, 2, 3, 0, 0, -7.5, -12},
    {"abs before, gain -1", 1, 1, 0, 0, 0, -1, 4, 0, 0, -7.5, -3.5},
    {"linear then abs", 0, 1, 1, 0, 0, 2, 3, 0, 0, -7.5, 12},
    {"abs before linear before abs after", 1, 1, 1, 0, 0, -2, 3, 0, 0, -7.5, 12},
    {"clip high", 0, 0, 0, 1, 0, 0, 0, 100, 10, 300, 100},
    {"clip low", 0, 0, 0, 1, 0, 0, 0, 100, 10, -4, 10},
    {"clip crossed gives min", 0, 0, 0, 1, 0, 0, 0, 100, 200, 50, 200},
    {"clip crossed gives min above", 0, 0, 0, 1, 0, 0, 0, 100, 200, 500, 200},
    {"linear then clip", 0, 1, 0, 1, 0, 10, 0, 100, 0, 20, 100},
    {"abs after then clip", 0, 1, 1, 1, 0, 1, -50, 30, 0, 10, 30},
    {"normalise last", 0, 1, 0, 1, 1, 2, 0, 100, 0, 80, 100 * 5.1 - 51},
    {"no fused multiply-add", 0, 1, 0, 0, 0, 10, -1, 0, 0, 0.1, 0.0},
};

TEST(PostProcessing, StepsInOrder) {
  for (const auto& c : kChain) {
    RasterContext ctx{};
    ctx.post.DoABSPrep = c.absPrep;
    ctx.post.DoLinear = c.linear;
    ctx.post.DoABSPost = c.absPost;
    ctx.post.DoClip = c.clip;
    ctx.post.DoNormal = c.normal;
    ctx.post.Gain = c.gain;
    ctx.post.Offset = c.offset;
    ctx.post.ClipMax = c.clipMax;
    ctx.post.ClipMin = c.clipMin;
    // The normalise step uses these: in the normalise-last row 80 * 2 clips to 100 and then
    // becomes 100 * 5.1 - 51.
    ctx.scale = 5.1;
    ctx.offset = -51;
    // Compared exactly: in the last row 0.1 * 10 rounds to 1.0 before -1 is added, giving 0.0,
    // while a fused multiply-add would keep a tiny remainder.
    EXPECT_EQ(RASTER_PostProcessing(&ctx, c.in), c.out) << c.name;
  }
}

TEST(PostProcessing, ReadsOnlyItsCopy) {
  RasterContext ctx{};
  ctx.post.DoLinear = 1;
  ctx.post.Gain = 3;
  // Gain 3 on input 2 with a zero offset gives 6, and the context bytes must match this copy after
  // the call.
  const RasterContext before = ctx;
  EXPECT_EQ(RASTER_PostProcessing(&ctx, 2), 6);
  EXPECT_EQ(0, std::memcmp(&before, &ctx, sizeof ctx));
}

struct StoreCase {
  double in;
  unsigned out8, out16;
};

// Truncation toward zero, then the low 8 or 16 bits: 300.7 gives 300 and 44, -3.2 gives -3, stored
// as 253 and 65533, and 2^62 + 3072 keeps 3072 at 16 bits; NaN, infinities and values past the
// signed 64-bit range store 0.
TEST(StoreRule, TruncatesAndKeepsLowBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const StoreCase cases[] = {
      {255.9, 255, 255},     {256, 0, 256},       {-1, 255, 65535},     {-0.5, 0, 0},
      {300.7, 44, 300},      {-3.2, 253, 65533},  {65536, 0, 0},        {65535.99, 255, 65535},
      {nan, 0, 0},           {1e19, 0, 0},        {-1e19, 0, 0},        {inf, 0, 0},
      {-inf, 0, 0},          {4611686018427390976.0, 0, 3072}, {-4611686018427390976.0, 0, 62464},      {-9223372036854775808.0, 0, 0},
      {4294967296.0 + 258, 2, 258},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RasterStore8(c.in), c.out8) << c.in;
    EXPECT_EQ(RasterStore16(c.in), c.out16) << c.in;
  }
}

}  // namespace
