/*
 * Checks COLOR_GrayScale, which turns a three-channel B, G, R image or a four-channel image into
 * one channel of the same depth as 0.298912 R + 0.586611 G + 0.114478 B. For four channels, each
 * of R, G and B is first the top value minus the smaller of the top and the sample plus the fourth
 * sample. Known values and refusals are checked directly. Every 8-bit colour, a large image and a
 * range of widths are compared with the per-pixel procedures under RunRowDriver, and numpy checks
 * all four variants.
 */
#include <gtest/gtest.h>

#include "generic_run.h"
#include "numpy_ref.h"

using colortest::RunRowDriver;
using mvtest::TestImage;

namespace {

// Gray of one pixel given in memory order (B, G, R or Y, M, C, K).
uint32_t GrayOfPixel(int bits, const std::vector<uint32_t>& samples) {
  // Builds a 1 x 1 source with one channel per sample and returns the gray written to a 1 x 1
  // destination of the same depth.
  const int channels = static_cast<int>(samples.size());
  TestImage src(1, 1, bits, channels);
  for (int s = 0; s < channels; ++s) colortest::SetSample(src, 0, 0, s, samples[s]);
  TestImage dst(1, 1, bits, 1);
  EXPECT_EQ(COLOR_GrayScale(&dst.desc, dst.data(), &src.desc, src.data(), nullptr), 0);
  return colortest::SampleAt(dst, 0, 0, 0);
}

// Worked values: pure R 255 gives 0.298912 x 255 = 76.2, stored 76, and pure G gives 149.6, stored
// 149, so the fraction is dropped. In four channels, {0, 0, 200, 100} gives R = 255 - min(300,
// 255) = 0 and G = B = 155. That yields 0.701089 x 155 = 108.7, stored 108. {0, 0, 255, 100} gives
// the same 108, because the cap holds R at 0.
TEST(GrayScale, KnownValues) {
  struct Case {
    int bits;
    std::vector<uint32_t> samples;
    uint32_t gray;
  } cases[] = {
      {8, {255, 255, 255}, 255},
      {8, {0, 0, 0}, 0},
      {8, {0, 0, 255}, 76},
      {8, {0, 255, 0}, 149},
      {8, {255, 0, 0}, 29},
      {8, {100, 100, 100}, 100},
      {16, {65535, 65535, 65535}, 65535},
      {8, {0, 0, 0, 0}, 255},
      {8, {10, 20, 30, 255}, 0},
      {8, {0, 0, 255, 0}, 178},
      {8, {0, 0, 200, 100}, 108},
      {8, {0, 0, 255, 100}, 108},
      {16, {0, 0, 0, 0}, 65535},
      {16, {0, 0, 0, 65535}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GrayOfPixel(c.bits, c.samples), c.gray) << c.bits << " bits, " << c.samples.size() << " samples";
  }
}

TEST(GrayScale, RefusesOtherTypesAndDepths) {
  struct Case {
    int srcBits, colourType, dstBits;
  } cases[] = {{8, 0, 8}, {16, 0, 16}, {4, 3, 8}, {12, 3, 16}, {8, 1, 8}, {8, 3, 16}, {16, 5, 8}};
  for (const Case& c : cases) {
    // Both images are built in a valid layout and then given refused values through their
    // descriptors. The cases are colour types 0 and 1, source depths 4 and 12, and a destination
    // depth that differs from the source.
    TestImage src(4, 2, 8, 3);
    src.desc.bitsPerSample = static_cast<uint16_t>(c.srcBits);
    src.desc.colourType = static_cast<uint16_t>(c.colourType);
    TestImage dst = colortest::Sentinel(4, 2, 16, 1);
    dst.desc.bitsPerSample = static_cast<uint16_t>(c.dstBits);
    const auto before = dst.pixels;
    EXPECT_EQ(COLOR_GrayScale(&dst.desc, dst.data(), &src.desc, src.data(), nullptr), -1);
    EXPECT_EQ(dst.pixels, before);
  }
}

// Every 8-bit colour: the row loops against the procedure under the driver.
TEST(GrayScale, EveryEightBitColourMatchesTheProcedure) {
  TestImage src(4096, 4096, 8, 3);
  // Pixel i gets i's low, middle and high bytes at byte 3 x i, so each of the 2^24 values is
  // written once into the 4096 x 4096 source.
  for (uint32_t i = 0; i < (1u << 24); ++i) {
    uint8_t* p = src.data() + size_t{i} * 3;
    p[0] = static_cast<uint8_t>(i);
    p[1] = static_cast<uint8_t>(i >> 8);
    p[2] = static_cast<uint8_t>(i >> 16);
  }
  TestImage fast(4096, 4096, 8, 1);
  TestImage generic(4096, 4096, 8, 1);
  ASSERT_EQ(COLOR_GrayScale(&fast.desc, fast.data(), &src.desc, src.data(), nullptr), 0);
  ASSERT_EQ(RunRowDriver(generic.desc, generic.data(), src.desc, src.data(), COLOR_GrayScale24To8Proc, nullptr), 0);
  // ASSERT_TRUE on the comparison keeps gtest from printing two 16 MiB vectors if they differ.
  ASSERT_TRUE(fast.pixels == generic.pixels);
}

// Large images are streamed; destination rows of 4100 bytes start at every alignment.
TEST(GrayScale, LargeImagesMatchTheProcedure) {
  std::mt19937 rng(3);
  TestImage src = colortest::RandomImage(rng, 4100, 2048, 8, 3);
  TestImage fast = colortest::Sentinel(4100, 2048, 8, 1);
  TestImage generic = fast;
  ASSERT_EQ(COLOR_GrayScale(&fast.desc, fast.data(), &src.desc, src.data(), nullptr), 0);
  ASSERT_EQ(RunRowDriver(generic.desc, generic.data(), src.desc, src.data(), COLOR_GrayScale24To8Proc, nullptr), 0);
  EXPECT_TRUE(fast.pixels == generic.pixels);
}

// Pairs a depth and channel count with the per-pixel procedure that serves as the generic path for
// that layout.
struct Variant {
  int bits, channels;
  RasterPixelProc proc;
};
const Variant kVariants[] = {{8, 3, COLOR_GrayScale24To8Proc},
                             {8, 4, COLOR_GrayScale32To8Proc},
                             {16, 3, COLOR_GrayScale48To16Proc},
                             {16, 4, COLOR_GrayScale64To16Proc}};

// Odd widths leave row tails to the scalar loop; the padding stays as it was.
TEST(GrayScale, RowLoopsMatchTheProcedures) {
  std::mt19937 rng(7);
  tag_POSTPROC normal{};
  normal.DoNormal = 1;
  for (const Variant& v : kVariants) {
    for (int width : {1, 35, 36, 67, 131}) {
      for (const tag_POSTPROC* post : std::vector<const tag_POSTPROC*>{nullptr, &normal}) {
        TestImage src = colortest::RandomImage(rng, width, 5, v.bits, v.channels);
        TestImage fast = colortest::Sentinel(width, 5, v.bits, 1);
        TestImage generic = fast;
        ASSERT_EQ(COLOR_GrayScale(&fast.desc, fast.data(), &src.desc, src.data(), post), 0);
        // The gray procedures take no table; post is either null or normalisation.
        ASSERT_EQ(RunRowDriver(generic.desc, generic.data(), src.desc, src.data(), v.proc, nullptr, post), 0);
        EXPECT_EQ(fast.pixels, generic.pixels) << v.bits << "x" << v.channels << " width " << width;
      }
    }
  }
}

TEST(GrayScale, MatchesNumpy) {
  std::mt19937 rng(11);
  std::vector<TestImage> sources;
  std::vector<uint8_t> got;
  for (const Variant& v : kVariants) {
    TestImage& src = sources.emplace_back(colortest::RandomImage(rng, 37, 9, v.bits, v.channels));
    TestImage dst(37, 9, v.bits, 1);
    ASSERT_EQ(COLOR_GrayScale(&dst.desc, dst.data(), &src.desc, src.data(), nullptr), 0);
    const auto packed = colortest::Packed(dst);
    got.insert(got.end(), packed.begin(), packed.end());
  }
  // Results are compared byte for byte, so the script's grouping of the three products is part of
  // what is checked.
  const auto expected = colortest::NumpyReference(R"(
top = (1 << bits) - 1
s = src.astype(np.int64)
if ch == 4:
    k = s[..., 3]
    r, g, b = (top - np.minimum(s[..., i] + k, top) for i in (2, 1, 0))
else:
    r, g, b = s[..., 2], s[..., 1], s[..., 0]
out = store((0.298912 * r + 0.114478 * b) + 0.586611 * g, bits)
)",
                                                  colortest::Pointers(sources));
  EXPECT_EQ(got, expected);
}

}  // namespace
