/*
 * Checks that COLOR_Inverse replaces each sample s with the depth's maximum minus s, and returns
 * 0, for gray, 3-channel and 4-channel images of 8 and 16 bits. The expected bytes come from
 * hand-picked values, from the generic row driver run with each per-format procedure in kVariants,
 * from large streamed images and from an independent numpy script. In-place runs, with one buffer
 * as both source and destination, must give the same samples.
 */
#include <gtest/gtest.h>

#include "generic_run.h"
#include "numpy_ref.h"

using colortest::RunRowDriver;
using mvtest::TestImage;

namespace {

// One tested format: its depth, its samples per pixel and the per-pixel procedure that the generic
// row driver runs for it, whose output the entry point must reproduce.
struct Variant {
  int bits, channels;
  RasterPixelProc proc;
};
const Variant kVariants[] = {{8, 1, COLOR_Inverse8Proc},   {8, 3, COLOR_Inverse24Proc},  {8, 4, COLOR_Inverse32Proc},
                             {16, 1, COLOR_Inverse16Proc}, {16, 3, COLOR_Inverse48Proc}, {16, 4, COLOR_Inverse64Proc}};

TEST(Inverse, KnownValues) {
  TestImage gray8(2, 1);
  gray8.at(0, 0) = 0;
  gray8.at(1, 0) = 255;
  TestImage out8(2, 1);
  ASSERT_EQ(COLOR_Inverse(&gray8.desc, out8.data(), gray8.data()), 0);
  EXPECT_EQ(out8.at(0, 0), 255);
  EXPECT_EQ(out8.at(1, 0), 0);

  TestImage cmyk16(1, 1, 16, 4);
  // The samples are 0, 1000, 2000 and 1, so the inverse is 65535, 64535, 63535 and 65534, with the
  // fourth channel inverted like the others.
  for (int s = 0; s < 4; ++s) colortest::SetSample(cmyk16, 0, 0, s, s == 3 ? 1 : 1000u * s);
  TestImage out16(1, 1, 16, 4);
  ASSERT_EQ(COLOR_Inverse(&cmyk16.desc, out16.data(), cmyk16.data()), 0);
  EXPECT_EQ(colortest::SampleAt(out16, 0, 0, 0), 65535u);
  EXPECT_EQ(colortest::SampleAt(out16, 0, 0, 2), 63535u);
  EXPECT_EQ(colortest::SampleAt(out16, 0, 0, 3), 65534u);  // K as well
}

TEST(Inverse, RefusesOtherTypesAndDepths) {
  // Each pair is a depth and colour type that must be refused with -1, leaving every destination
  // byte as it was.
  for (auto [bits, colourType] : {std::pair{4, 0}, {12, 3}, {8, 1}, {16, 7}}) {
    TestImage image = colortest::Sentinel(4, 2, 8, 4);
    image.desc.bitsPerSample = static_cast<uint16_t>(bits);
    image.desc.colourType = static_cast<uint16_t>(colourType);
    TestImage dst = colortest::Sentinel(4, 2, 8, 4);
    const auto before = dst.pixels;
    EXPECT_EQ(COLOR_Inverse(&image.desc, dst.data(), image.data()), -1);
    EXPECT_EQ(dst.pixels, before);
  }
}

TEST(Inverse, RowLoopsMatchTheProcedures) {
  std::mt19937 rng(23);
  for (const Variant& v : kVariants) {
    for (int width : {1, 21, 64, 97}) {
      TestImage src = colortest::RandomImage(rng, width, 3, v.bits, v.channels);
      TestImage fast = colortest::Sentinel(width, 3, v.bits, v.channels);
      TestImage generic = fast;
      ASSERT_EQ(COLOR_Inverse(&src.desc, fast.data(), src.data()), 0);
      ASSERT_EQ(RunRowDriver(generic.desc, generic.data(), src.desc, src.data(), v.proc, nullptr), 0);
      EXPECT_EQ(fast.pixels, generic.pixels) << v.bits << "x" << v.channels << " width " << width;
      // In place.
      TestImage image = src;
      ASSERT_EQ(COLOR_Inverse(&image.desc, image.data(), image.data()), 0);
      // Only samples are compared, because the padding bytes of image come from src and those of
      // fast come from Sentinel.
      EXPECT_EQ(colortest::Packed(image), colortest::Packed(fast));
    }
  }
}

// Large images are streamed; rows of 4100 bytes start at every alignment.
TEST(Inverse, LargeImagesMatchTheProcedure) {
  std::mt19937 rng(31);
  TestImage src = colortest::RandomImage(rng, 4100, 2048, 8, 1);
  TestImage fast = colortest::Sentinel(4100, 2048, 8, 1);
  TestImage generic = fast;
  ASSERT_EQ(COLOR_Inverse(&src.desc, fast.data(), src.data()), 0);
  ASSERT_EQ(RunRowDriver(generic.desc, generic.data(), src.desc, src.data(), COLOR_Inverse8Proc, nullptr), 0);
  // EXPECT_TRUE reports a mismatch without printing both vectors of 4100 x 2048 bytes, which
  // EXPECT_EQ would do.
  EXPECT_TRUE(fast.pixels == generic.pixels);
  ASSERT_EQ(COLOR_Inverse(&src.desc, src.data(), src.data()), 0);
  EXPECT_TRUE(src.pixels == fast.pixels);
}

TEST(Inverse, MatchesNumpy) {
  std::mt19937 rng(29);
  std::vector<TestImage> sources;
  std::vector<uint8_t> got;
  for (const Variant& v : kVariants) {
    // The sources stay alive in the vector so that Pointers can hand all six to the script, and
    // got gathers the results in the same kVariants order in which the script returns its own.
    TestImage& src = sources.emplace_back(colortest::RandomImage(rng, 19, 5, v.bits, v.channels));
    TestImage dst(19, 5, v.bits, v.channels);
    ASSERT_EQ(COLOR_Inverse(&src.desc, dst.data(), src.data()), 0);
    const auto packed = colortest::Packed(dst);
    got.insert(got.end(), packed.begin(), packed.end());
  }
  // For example, a 16-bit sample of 1000 gives 65535 - 1000 = 64535; the int64 cast keeps the
  // subtraction from wrapping before the result is cast back to the sample type.
  const auto expected = colortest::NumpyReference("out = ((1 << bits) - 1 - src.astype(np.int64)).astype(src.dtype)\n",
                                                  colortest::Pointers(sources));
  EXPECT_EQ(got, expected);
}

}  // namespace
