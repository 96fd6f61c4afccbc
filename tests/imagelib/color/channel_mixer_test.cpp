/*
 * Checks COLOR_ChannelMixer, which builds each output channel from a row of five numbers: four
 * weights on the input channels and a constant. Rows follow R, G, B, fourth order while pixels are
 * stored B, G, R, fourth, so row 0 writes memory sample 2 and its first weight applies to memory
 * sample 2. Results may then be clipped, passed through gain and offset with absolute values, or
 * normalised. The entry point's row loops are compared with the exported per-pixel procedures
 * under RunRowDriver, and normalisation with numpy.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "generic_run.h"
#include "numpy_ref.h"

using colortest::RunRowDriver;
using mvtest::TestImage;

namespace {

using Rows = std::array<std::array<double, 5>, 4>;

// Passes only the first given rows and null for the rest, so refusal cases can leave out a row
// that an output type needs.
int32_t Mix(TestImage& dst, TestImage& src, const Rows& rows, const tag_POSTPROC* post = nullptr, int given = 4) {
  return COLOR_ChannelMixer(&dst.desc, dst.data(), &src.desc, src.data(), given > 0 ? rows[0].data() : nullptr,
                            given > 1 ? rows[1].data() : nullptr, given > 2 ? rows[2].data() : nullptr,
                            given > 3 ? rows[3].data() : nullptr, post);
}

// Builds a 1 x 1 image with one channel per sample, with the samples in memory order.
TestImage OnePixel(int bits, std::vector<uint32_t> samples) {
  TestImage image(1, 1, bits, static_cast<int>(samples.size()));
  for (size_t s = 0; s < samples.size(); ++s) colortest::SetSample(image, 0, 0, static_cast<int>(s), samples[s]);
  return image;
}

TEST(ChannelMixer, IdentityCopiesAndRowsPickChannels) {
  TestImage src = OnePixel(8, {30, 20, 10});  // B, G, R
  TestImage dst(1, 1, 8, 3);
  // Three identity rows into a three-channel destination copy every sample.
  ASSERT_EQ(Mix(dst, src, Rows{{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}}}, nullptr, 3), 0);
  EXPECT_EQ(dst.pixels, src.pixels);
  // R and B of the result both carry the source's B.
  ASSERT_EQ(Mix(dst, src, Rows{{{0, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}}}, nullptr, 3), 0);
  EXPECT_EQ(colortest::SampleAt(dst, 0, 0, 0), 30u);
  EXPECT_EQ(colortest::SampleAt(dst, 0, 0, 1), 20u);
  EXPECT_EQ(colortest::SampleAt(dst, 0, 0, 2), 30u);
}

// A one-channel output with row {1, 1, 1} sums the three samples to 50 + 100 + 200 = 350.
TEST(ChannelMixer, SumWrapsUnlessClipped) {
  TestImage src = OnePixel(8, {50, 100, 200});
  TestImage dst(1, 1, 8, 1);
  const Rows sum{{{1, 1, 1, 0, 0}}};
  ASSERT_EQ(Mix(dst, src, sum, nullptr, 1), 0);
  EXPECT_EQ(dst.pixels[0], 94);  // 350 keeps its low 8 bits
  // Zero-initialised, so only clipping is enabled and ClipMin starts at 0.
  tag_POSTPROC clip{};
  clip.DoClip = 1;
  clip.ClipMax = 255;
  ASSERT_EQ(Mix(dst, src, sum, &clip, 1), 0);
  EXPECT_EQ(dst.pixels[0], 255);
  // The maximum is applied first: with ClipMin above ClipMax every value ends as ClipMin.
  clip.ClipMax = 100;
  clip.ClipMin = 200;
  ASSERT_EQ(Mix(dst, src, sum, &clip, 1), 0);
  EXPECT_EQ(dst.pixels[0], 200);
  // Gain, offset and the absolute value after them.
  tag_POSTPROC linear{};
  linear.DoLinear = 1;
  linear.DoABSPost = 1;
  linear.Gain = -0.5;
  linear.Offset = 10;
  ASSERT_EQ(Mix(dst, src, sum, &linear, 1), 0);
  EXPECT_EQ(dst.pixels[0], 165);  // |350 * -0.5 + 10|
}

// Row {0, 0, 0, 0, 7} makes every output 7 whatever the source. Normalising such a constant result
// must give the top value of the depth, 255 or 65535.
TEST(ChannelMixer, ConstantNormalisedResultIsTheMaximum) {
  tag_POSTPROC normal{};
  normal.DoNormal = 1;
  for (int bits : {8, 16}) {
    TestImage src(5, 3, bits, 3);
    std::mt19937 rng(3);
    src.randomise(rng);
    TestImage dst(5, 3, bits, 1);
    ASSERT_EQ(Mix(dst, src, Rows{{{0, 0, 0, 0, 7}}}, &normal, 1), 0);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(colortest::SampleAt(dst, x, y, 0), bits == 16 ? 65535u : 255u);
  }
}

// The source buffer is built 16-bit with four channels and its descriptor is then rewritten, and
// the sentinel destination is treated the same way. Each case must return -1 and leave every
// destination byte as it was.
TEST(ChannelMixer, Refusals) {
  const Rows rows{};
  struct Case {
    int srcBits, srcType, dstBits, dstType, given;
  } cases[] = {
      {12, 3, 12, 3, 4},  // source depth
      {8, 1, 8, 3, 4},    // source colour type
      {8, 3, 8, 1, 4},    // destination colour type
      {8, 3, 8, 5, 3},    // CMYK needs row 3
      {8, 3, 8, 3, 2},    // RGB needs row 2
      {8, 3, 8, 0, 0},    // gray needs row 0
      {8, 3, 16, 3, 4},   // destination of another depth
      {16, 3, 8, 3, 4},
  };
  for (const Case& c : cases) {
    TestImage src(3, 2, 16, 4);
    src.desc.bitsPerSample = static_cast<uint16_t>(c.srcBits);
    src.desc.colourType = static_cast<uint16_t>(c.srcType);
    TestImage dst = colortest::Sentinel(3, 2, 16, 4);
    dst.desc.bitsPerSample = static_cast<uint16_t>(c.dstBits);
    dst.desc.colourType = static_cast<uint16_t>(c.dstType);
    const auto before = dst.pixels;
    EXPECT_EQ(Mix(dst, src, rows, nullptr, c.given), -1) << c.srcBits << "/" << c.srcType << " -> " << c.dstType;
    EXPECT_EQ(dst.pixels, before);
  }
  // RGB output without row 3 runs.
  TestImage src(3, 2, 8, 3);
  TestImage dst(3, 2, 8, 3);
  // With three rows and an RGB destination the call is accepted, even though every weight is zero.
  EXPECT_EQ(Mix(dst, src, rows, nullptr, 3), 0);
}

// Picks the exported procedure by depth and channel counts. The first index is 1 for 16 bits; the
// other two map 1, 3 and any other count to 0, 1 and 2. For 16 bits, 3 in and 1 out this is
// procs[1][1][0], COLOR_ChMixer48To16Proc.
RasterPixelProc ProcFor(int bits, int in, int out) {
  static const RasterPixelProc procs[2][3][3] = {
      {{COLOR_ChMixer8To8Proc, COLOR_ChMixer8To24Proc, COLOR_ChMixer8To32Proc},
       {COLOR_ChMixer24To8Proc, COLOR_ChMixer24To24Proc, COLOR_ChMixer24To32Proc},
       {COLOR_ChMixer32To8Proc, COLOR_ChMixer32To24Proc, COLOR_ChMixer32To32Proc}},
      {{COLOR_ChMixer16To16Proc, COLOR_ChMixer16To48Proc, COLOR_ChMixer16To64Proc},
       {COLOR_ChMixer48To16Proc, COLOR_ChMixer48To48Proc, COLOR_ChMixer48To64Proc},
       {COLOR_ChMixer64To16Proc, COLOR_ChMixer64To48Proc, COLOR_ChMixer64To64Proc}}};
  auto index = [](int channels) { return channels == 1 ? 0 : channels == 3 ? 1 : 2; };
  return procs[bits == 16][index(in)][index(out)];
}

// Every procedure, random weights, with and without post-processing and
// normalisation: the entry point's row loops against the procedure under the driver.
TEST(ChannelMixer, RowLoopsMatchTheProcedures) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> weight(-2.0, 2.0);
  // posts[0] does no post-processing. posts[1] combines DoABSPrep, a linear step with gain 0.75
  // and offset -20.5, and clipping between -40 and 300. posts[2] normalises.
  tag_POSTPROC posts[3]{};
  posts[1].DoABSPrep = 1;
  posts[1].DoLinear = 1;
  posts[1].Gain = 0.75;
  posts[1].Offset = -20.5;
  posts[1].DoClip = 1;
  posts[1].ClipMax = 300;
  posts[1].ClipMin = -40;
  posts[2].DoNormal = 1;
  for (int bits : {8, 16}) {
    for (int in : {1, 3, 4}) {
      for (int out : {1, 3, 4}) {
        for (const tag_POSTPROC& post : posts) {
          Rows rows;
          // The procedures take their weights as a MixerTable holding the same numbers as rows: w
          // holds each row's four weights and c its constant. Constants are drawn a hundred times
          // wider, from -200 to 200.
          MixerTable table{};
          for (int k = 0; k < 4; ++k) {
            for (int j = 0; j < 5; ++j) rows[k][j] = weight(rng) * (j == 4 ? 100 : 1);
            for (int j = 0; j < 4; ++j) table.w[k][j] = rows[k][j];
            table.c[k] = rows[k][4];
          }
          TestImage src = colortest::RandomImage(rng, 13, 4, bits, in);
          TestImage fast = colortest::Sentinel(13, 4, bits, out);
          // Both destinations start as the same sentinel bytes, so every byte either path writes
          // or leaves must agree.
          TestImage generic = fast;
          ASSERT_EQ(Mix(fast, src, rows, &post), 0);
          ASSERT_EQ(
              RunRowDriver(generic.desc, generic.data(), src.desc, src.data(), ProcFor(bits, in, out), &table, &post),
              0);
          EXPECT_EQ(fast.pixels, generic.pixels) << bits << " bits " << in << " -> " << out;
        }
      }
    }
  }
}

// Normalisation scales all channels with one factor: numpy over the whole image.
TEST(ChannelMixer, NormalisationAcrossChannelsMatchesNumpy) {
  // One factor serves all channels: low and high are taken over all four outputs, scale = top /
  // (high - low) and offset = -scale * low. For 8-bit outputs spanning -50 to 200, scale is 255 /
  // 250 = 1.02 and offset 51, so -50 maps to 0 and 200 to 255.
  std::mt19937 rng(9);
  const Rows rows{
      {{0.5, -1.25, 0.3, 0.9, 12}, {1.5, 0.2, -0.7, 0.1, -30}, {0.1, 0.1, 0.1, 0.1, 5}, {-1, 2, 0, 0.5, 0}}};
  tag_POSTPROC normal{};
  normal.DoNormal = 1;
  std::vector<TestImage> sources;
  std::vector<uint8_t> got;
  for (int bits : {8, 16}) {
    TestImage& src = sources.emplace_back(colortest::RandomImage(rng, 23, 7, bits, 4));
    TestImage dst(23, 7, bits, 4);
    ASSERT_EQ(Mix(dst, src, rows, &normal), 0);
    const auto packed = colortest::Packed(dst);
    got.insert(got.end(), packed.begin(), packed.end());
  }
  std::ostringstream weights;
  // Seventeen significant digits carry each double to the script unchanged. The trailing comma
  // leaves an empty piece, which the script skips.
  weights.precision(17);
  for (const auto& row : rows)
    for (double w : row) weights << w << ",";
  const auto expected = colortest::NumpyReference(R"(
rows = np.array([float(v) for v in args[0].split(',') if v]).reshape(4, 5)
s = src.astype(np.float64)
inp = [s[..., 2], s[..., 1], s[..., 0], s[..., 3]]
outs = []
for k in range(4):
    v = rows[k][0] * inp[0]
    for j in range(1, 4):
        v = v + rows[k][j] * inp[j]
    outs.append(v + rows[k][4])
low = min(o.min() for o in outs)
high = max(o.max() for o in outs)
top = 65535.0 if bits == 16 else 255.0
scale = top / (high - low)
offset = -scale * low
res = [store(o * scale + offset, bits) for o in outs]
out = np.stack([res[2], res[1], res[0], res[3]], axis=-1)
)",
                                                  colortest::Pointers(sources), {weights.str()});
  EXPECT_EQ(got, expected);
}

}  // namespace
