// The entry points' fast loops against the generic drivers running the
// exported per-pixel procedures: identical bytes on random images of every
// depth and type, with and without post-processing and normalisation.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "generic_runs.h"
#include "mvraster.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

// Picks the exported procedure by source depth, destination depth and sample count. Equal depths
// use the LUT procedures and differing depths the Depth ones; any count other than 1 or 3 selects
// the four-sample column.
RasterPixelProc TableProcFor(int srcBits, int dstBits, int channels) {
  const int c = channels == 1 ? 0 : channels == 3 ? 1 : 2;
  const RasterPixelProc procs[2][2][3] = {
      {{RASTER_LUTGray8Proc, RASTER_LUTRGB8Proc, RASTER_LUTCMYK8Proc},
       {RASTER_Depth8To16Proc, RASTER_Depth24To48Proc, RASTER_Depth32To64Proc}},
      {{RASTER_Depth16To8Proc, RASTER_Depth48To24Proc, RASTER_Depth64To32Proc},
       {RASTER_LUTGray16Proc, RASTER_LUTRGB16Proc, RASTER_LUTCMYK16Proc}}};
  return procs[srcBits == 16][dstBits == 16][c];
}

TEST(Differential, DepthMatchesTheRowScanWithTheExportedProcedure) {
  std::mt19937 rng(11);
  for (int srcBits : {8, 16})
    for (int dstBits : {8, 16})
      for (int channels : {1, 3, 4})
        for (int normal : {0, 1}) {
          // Widths from 37 to 43, drawn anew for each combination.
          const int width = 37 + static_cast<int>(rng() % 7), height = 9;
          TestImage src(width, height, srcBits, channels, 5), fast(width, height, dstBits, channels, 3),
              generic(width, height, dstBits, channels, 3);
          src.randomise(rng);
          fast.randomise(rng);
          // Both destinations start from the same random bytes, so bytes that neither path writes
          // must match as well.
          generic.bytes = fast.bytes;
          std::vector<uint8_t> t[4];
          const void* set[4];
          for (int i = 0; i < 4; ++i) {
            // 256 or 65536 random entries of 1 or 2 bytes each.
            t[i].resize((srcBits == 8 ? 256 : 65536) * dstBits / 8);
            for (auto& b : t[i]) b = static_cast<uint8_t>(rng());
            set[i] = t[i].data();
          }
          tag_POSTPROC post{};
          post.DoNormal = normal;
          ASSERT_EQ(RASTER_Depth(&fast.desc, fast.data(), &src.desc, src.data(), set[0], set[1], set[2], set[3], &post),
                    0);
          // The generic run reaches the tables through the context's op pointer, where
          // GenericTranse puts them.
          ASSERT_EQ(rastertest::GenericTranse(TableProcFor(srcBits, dstBits, channels), generic, src, set, post), 0);
          EXPECT_EQ(fast.bytes, generic.bytes) << srcBits << "->" << dstBits << " x" << channels << " n" << normal;
        }
}

// Post-processing settings; a large gain turns any difference in the last
// bit of a sum into a different stored value.
std::vector<tag_POSTPROC> PostSettings(int bits) {
  // Entry 0 stays all zero: no post-processing.
  std::vector<tag_POSTPROC> all(7);
  all[1].DoLinear = 1, all[1].Gain = bits == 8 ? 1e14 : 1e12;
  all[2].DoLinear = 1, all[2].Gain = 0.37, all[2].Offset = -3.1;
  all[3].DoABSPrep = 1, all[3].DoLinear = 1, all[3].Gain = -0.5, all[3].Offset = 10, all[3].DoABSPost = 1;
  all[3].DoClip = 1, all[3].ClipMax = 200, all[3].ClipMin = 20;
  all[4].DoNormal = 1;
  // Normalisation combined with the linear step and clipping, with ClipMin below zero.
  all[5].DoNormal = 1, all[5].DoLinear = 1, all[5].Gain = 3.3, all[5].DoClip = 1, all[5].ClipMax = 900;
  all[5].ClipMin = -50;
  all[6].DoLinear = 1, all[6].Gain = std::numeric_limits<double>::infinity();  // infinities and NaN store 0
  return all;
}

TEST(Differential, CustomFilterMatchesTheNeighbourhoodScanWithTheExportedProcedure) {
  std::mt19937 rng(12);
  struct Shape {
    int width, height, size;
  };
  // Widths across the fast loop's column blocks; the last is large enough to
  // be split across threads.
  const Shape shapes[] = {{5, 5, 1}, {9, 6, 2}, {300, 11, 3}, {257, 9, 4}, {40, 30, 7}, {31, 20, 15}, {700, 90, 5}};
  for (int bits : {8, 16})
    for (const auto& shape : shapes)
      for (const auto& post : PostSettings(bits)) {
        TestImage src(shape.width, shape.height, bits, 1, 5), fast(shape.width, shape.height, bits, 1, 5);
        src.randomise(rng);
        fast.randomise(rng);
        // Starts as a copy of fast's bytes, so the border and padding the filter leaves are
        // compared too.
        std::vector<uint8_t> generic = fast.bytes;
        std::vector<double> coef(shape.size * shape.size);
        // Coefficients uniform in [-1, 1) are inexact in binary, so any difference in how sums are
        // formed shows under the large gains.
        for (auto& w : coef) w = std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
        ASSERT_EQ(RASTER_CustomFilter(&src.desc, fast.data(), src.data(), coef.data(), shape.size, &post), 0);
        ASSERT_EQ(rastertest::GenericConvolution(generic.data(), src, coef.data(), shape.size, post), 0);
        // ASSERT stops at the first differing combination, and the message names all its
        // parameters.
        ASSERT_EQ(fast.bytes, generic) << bits << " bits, " << shape.width << "x" << shape.height << " size "
                                       << shape.size << " gain " << post.Gain << " normal " << post.DoNormal;
      }
}

// Each run reads from the buffer it writes, so the two agree only if the fast loop sees the same
// mix of original and already written pixels as the generic scan.
TEST(Differential, CustomFilterInPlaceFollowsTheScanOrder) {
  std::mt19937 rng(13);
  for (int bits : {8, 16}) {
    TestImage image(20, 12, bits, 1), generic(20, 12, bits, 1);
    image.randomise(rng);
    generic.bytes = image.bytes;
    std::vector<double> coef(9);
    for (auto& w : coef) w = std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
    const tag_POSTPROC post{};
    ASSERT_EQ(RASTER_CustomFilter(&image.desc, image.data(), image.data(), coef.data(), 3, &post), 0);
    ASSERT_EQ(rastertest::GenericConvolution(generic.data(), generic, coef.data(), 3, post), 0);
    EXPECT_EQ(image.bytes, generic.bytes);
  }
}

}  // namespace
