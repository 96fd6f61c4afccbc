// The 32-to-24-bit pack at every vector width against a plain loop.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "capturecommon/pack_pixels.h"
#include "scoped_env.h"

namespace {

// Every vector width against a plain loop, at lengths around the loops'
// steps, with nothing written past the last pixel.
using PackTest = mvtest::SimdLevels;
TEST_P(PackTest, KeepsBlueGreenRedOfEachPixel) {
  std::mt19937 random(7);
  for (size_t pixels : {size_t{0}, size_t{1}, size_t{5}, size_t{15}, size_t{16}, size_t{17}, size_t{33},
                        size_t{640} * 480}) {
    std::vector<uint8_t> source(4 * pixels);
    for (uint8_t& b : source) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> want(3 * pixels + 8, 0x77), got(want);
    for (size_t i = 0; i < pixels; ++i)
      for (int k = 0; k < 3; ++k) want[3 * i + k] = source[4 * i + k];
    capture::PackPixels32To24(source.data(), got.data(), pixels);
    EXPECT_EQ(got, want) << pixels << " pixels";
  }
}
INSTANTIATE_TEST_SUITE_P(Widths, PackTest, mvtest::AllSimdLevels(), mvtest::SimdLevelName);

}  // namespace
