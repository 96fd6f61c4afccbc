// The specialised row loops, in their widest and their SSE2 build, against
// the engine's neighbourhood driver with MORPH_ProcOrFilter
// (MV_GENERIC_DRIVER set): identical bytes everywhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <functional>

#include "mvmorphology.h"
#include "mvplatform/memblock.h"
#include "image_builder.h"
#include "scoped_env.h"

namespace {

using mvtest::TestImage;
using Op = std::function<int32_t(const tag_IMAGEDESC*, void*, void*)>;

using mvtest::ScopedEnv;
// This sets MV_GENERIC_DRIVER to 1 while it lives, so that operations started in its scope go
// through the generic neighbourhood driver.
struct GenericDriver : ScopedEnv {
  GenericDriver() : ScopedEnv("MV_GENERIC_DRIVER", "1") {}
};

// Runs op on every path into destinations holding the same random bytes.
void ExpectSamePaths(TestImage& src, std::mt19937& rng, const Op& op, const std::string& what) {
  TestImage generic = src;
  generic.randomise(rng);
  // All three destinations start from the same random bytes. Any bytes a path leaves unwritten
  // must therefore agree as well.
  TestImage wide = generic, sse2 = generic;
  int32_t rcGeneric;
  {
    // The block ends the generic setting before the other two paths run.
    GenericDriver on;
    rcGeneric = op(&src.desc, generic.data(), src.data());
  }
  // The return codes have to agree as well as the bytes, which also covers masks that are refused.
  EXPECT_EQ(op(&src.desc, wide.data(), src.data()), rcGeneric) << what;
  {
    // MV_SIMD=sse2 limits the row loops to their SSE2 build.
    ScopedEnv narrow("MV_SIMD", "sse2");
    EXPECT_EQ(op(&src.desc, sse2.data(), src.data()), rcGeneric) << what;
  }
  const std::string size = std::to_string(src.desc.width) + "x" + std::to_string(src.desc.height);
  EXPECT_EQ(wide.pixels, generic.pixels) << what << " " << size;
  EXPECT_EQ(sse2.pixels, generic.pixels) << what << " sse2 " << size;
}

const std::vector<std::vector<uint8_t>> kValueSets = {{0, 255}, {}, {0, 1, 127, 254, 255}};

TEST(MorphologyDifferential, BuiltInOperations) {
  std::mt19937 rng(1);
  // The widths include runs just past 16 and 32, together with 1 to 4 and a few larger ones.
  const int widths[] = {1, 2, 3, 4, 17, 18, 19, 33, 34, 35, 36, 50, 67, 100};
  for (int w : widths)
    for (int h : {1, 2, 3, 4, 9})
      for (const auto& values : kValueSets) {
        // Each row gets 1 to 8 bytes of padding, so the row stride differs from the width.
        TestImage src(w, h, 8, 1, 1 + static_cast<int>(rng() % 8));
        src.randomise(rng, values);
        for (int c : {4, 8}) {
          ExpectSamePaths(src, rng, [c](auto d, auto o, auto i) { return MORPH_ShrinkFilter(d, o, i, c); }, "shrink");
          ExpectSamePaths(src, rng, [c](auto d, auto o, auto i) { return MORPH_ExpandFilter(d, o, i, c); }, "expand");
          ExpectSamePaths(src, rng, [c](auto d, auto o, auto i) { return MORPH_TrimAcnode(d, o, i, c); }, "trim");
        }
      }
}

TEST(MorphologyDifferential, EveryCustomMask) {
  std::mt19937 rng(2);
  for (const auto& values : kValueSets) {
    TestImage src(45, 7);
    src.randomise(rng, values);
    // All 256 masks are tried, including 0, which every path must refuse with the same code.
    for (uint32_t mask = 0; mask < 256; ++mask)
      for (int expand : {0, 1})
        for (int all : {0, 1})
          ExpectSamePaths(
              src, rng, [=](auto d, auto o, auto i) { return MORPH_CustomFilter(d, o, i, expand, all, mask); },
              "custom " + std::to_string(mask));
  }
}

TEST(MorphologyDifferential, RandomTemplateSets) {
  std::mt19937 rng(3);
  // Along with exact 0 and 255, the list has fractions, negative zero, values out of range, NaN
  // and infinity. DontCare appears three times so that it is drawn more often.
  const double values[] = {DontCare, DontCare, DontCare, 0, 255, 1, 254, 128, 12.5, -0.0,
                           -1, 256, NAN, INFINITY, 127.0000001};
  std::uniform_int_distribution<int> pickValue(0, std::size(values) - 1);
  for (int round = 0; round < 300; ++round) {
    // The count runs from -2 to 69, so it covers both zero and negative counts.
    const int count = static_cast<int>(rng() % 72) - 2;  // past the loops' template limit too
    // At least one template is always allocated, so data() points to storage even when the count
    // is 0 or negative.
    std::vector<double> templates(static_cast<size_t>(std::max(count, 1)) * 9);
    // Mostly few tests per template so that some templates can match.
    for (auto& t : templates) t = rng() % 3 ? DontCare : values[pickValue(rng)];
    TestImage src(3 + static_cast<int>(rng() % 70), 3 + static_cast<int>(rng() % 6));
    src.randomise(rng, kValueSets[round % 3]);
    const int32_t hit = static_cast<int32_t>(rng());
    ExpectSamePaths(
        src, rng, [&](auto d, auto o, auto i) { return MORPH_ORFilter(d, o, i, templates.data(), count, hit); },
        "templates " + std::to_string(round));
  }
}

TEST(MorphologyDifferential, OtherDepthsTakeTheDriver) {
  std::mt19937 rng(4);
  // These depths and channel counts have no specialised loop, so every path must produce the
  // driver's bytes.
  for (auto [bits, channels] : {std::pair{16, 1}, {8, 3}, {8, 4}, {16, 3}}) {
    TestImage src(21, 6, bits, channels);
    src.randomise(rng, {0, 255});
    ExpectSamePaths(src, rng, [](auto d, auto o, auto i) { return MORPH_ShrinkFilter(d, o, i, 8); }, "depth");
  }
}

TEST(MorphologyDifferential, DriverAllocationFailureIsPassedOn) {
  TestImage src(8, 8);
  src.fill(255);
  TestImage dst = src;
  dst.fill(5);
  GenericDriver on;
  // A hook returning 1 makes the driver's allocation fail. The -3 must reach the caller, and the
  // destination must keep its 5s.
  MemSetFailHook([](size_t) { return 1; });
  EXPECT_EQ(MORPH_ExpandFilter(&src.desc, dst.data(), src.data(), 8), -3);
  // The hook is cleared again before the check, so later allocations are not affected.
  MemSetFailHook(nullptr);
  for (uint8_t b : dst.pixels) EXPECT_EQ(b, 5);
}

}  // namespace
