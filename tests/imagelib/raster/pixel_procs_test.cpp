// The copy, table and depth procedures one pixel at a time: what they
// store, the range they report and how far they move the cursors.
#include <gtest/gtest.h>

#include <vector>

#include "mvraster.h"

namespace {

// One procedure under test with its sample width in bytes on the way in and out, and its samples
// per pixel; the widths decide which table set is used and how far each cursor must move.
struct ProcCase {
  const char* name;
  RasterPixelProc proc;
  int inBytes, outBytes, channels;
};

// Packs samples little-endian, low byte first when width is 2: 40200 gives 0x08 then 0x9D.
std::vector<uint8_t> Bytes(std::initializer_list<unsigned> samples, int width) {
  std::vector<uint8_t> b;
  for (unsigned s : samples) {
    b.push_back(static_cast<uint8_t>(s));
    if (width == 2) b.push_back(static_cast<uint8_t>(s >> 8));
  }
  return b;
}

TEST(CopyProcs, CopyOnePixelAndReportItsRange) {
  const ProcCase cases[] = {
      {"8", RASTER_Copy8Proc, 1, 1, 1},   {"24", RASTER_Copy24Proc, 1, 1, 3}, {"32", RASTER_Copy32Proc, 1, 1, 4},
      {"16", RASTER_Copy16Proc, 2, 2, 1}, {"48", RASTER_Copy48Proc, 2, 2, 3}, {"64", RASTER_Copy64Proc, 2, 2, 4},
  };
  const unsigned samples[] = {200, 7, 250, 90};
  for (const auto& c : cases) {
    std::vector<unsigned> in(samples, samples + c.channels);
    // Lifts the first sample to 40200 in the 16-bit cases so that its high byte matters; a
    // one-channel 16-bit copy then reports 40200 as both low and high.
    if (c.inBytes == 2) in[0] += 40000;
    // The 0xEE filler past the pixel shows whether the procedure wrote more than one pixel.
    std::vector<uint8_t> src(16, 0x11), dst(16, 0xEE);
    std::vector<uint8_t> bytes;
    for (unsigned s : in) {
      bytes.push_back(static_cast<uint8_t>(s));
      if (c.inBytes == 2) bytes.push_back(static_cast<uint8_t>(s >> 8));
    }
    std::copy(bytes.begin(), bytes.end(), src.begin());
    RasterContext ctx{};
    ctx.srcCur = src.data();
    ctx.dstCur = dst.data();
    PixelRange range{};
    // Each procedure hands back the range record it was given.
    EXPECT_EQ(c.proc(&range, &ctx, 0, 0, nullptr), &range);
    const int pixel = c.inBytes * c.channels;
    EXPECT_TRUE(std::equal(dst.begin(), dst.begin() + pixel, src.begin())) << c.name;
    EXPECT_EQ(dst[pixel], 0xEE) << c.name;
    EXPECT_EQ(ctx.srcCur, src.data() + pixel);
    EXPECT_EQ(ctx.dstCur, dst.data() + pixel);
    // The range is that of the samples: 7 and 250 for the three- and four-channel 8-bit copies.
    EXPECT_EQ(range.low, *std::min_element(in.begin(), in.end())) << c.name;
    EXPECT_EQ(range.high, *std::max_element(in.begin(), in.end())) << c.name;
  }
}

TEST(TableProcs, ChannelZeroIsMemorySampleTwoAndKGoesThroughT3) {
  // Table t maps v to 1000 * (t + 1) + v (16-bit) or 50 * t + v (8-bit), so
  // every output names the table that made it.
  std::vector<uint8_t> t8[4];
  std::vector<uint16_t> t16[4];
  for (int t = 0; t < 4; ++t) {
    // Every table has 65536 entries so any 16-bit sample indexes inside it, including the 8-bit
    // tables read by the 16-to-8 procedures.
    t8[t].resize(65536);
    t16[t].resize(65536);
    for (int v = 0; v < 65536; ++v) {
      t8[t][v] = static_cast<uint8_t>(50 * t + v % 50);
      t16[t][v] = static_cast<uint16_t>(1000 * (t + 1) + v % 1000);
    }
  }
  const void* tables8[4] = {t8[0].data(), t8[1].data(), t8[2].data(), t8[3].data()};
  const void* tables16[4] = {t16[0].data(), t16[1].data(), t16[2].data(), t16[3].data()};
  const ProcCase cases[] = {
      {"LUTGray8", RASTER_LUTGray8Proc, 1, 1, 1},        {"LUTRGB8", RASTER_LUTRGB8Proc, 1, 1, 3},
      {"LUTCMYK8", RASTER_LUTCMYK8Proc, 1, 1, 4},        {"LUTGray16", RASTER_LUTGray16Proc, 2, 2, 1},
      {"LUTRGB16", RASTER_LUTRGB16Proc, 2, 2, 3},        {"LUTCMYK16", RASTER_LUTCMYK16Proc, 2, 2, 4},
      {"8To16", RASTER_Depth8To16Proc, 1, 2, 1},         {"24To48", RASTER_Depth24To48Proc, 1, 2, 3},
      {"32To64", RASTER_Depth32To64Proc, 1, 2, 4},       {"16To8", RASTER_Depth16To8Proc, 2, 1, 1},
      {"48To24", RASTER_Depth48To24Proc, 2, 1, 3},       {"64To32", RASTER_Depth64To32Proc, 2, 1, 4},
  };
  const unsigned in[4] = {1, 2, 3, 4};
  for (const auto& c : cases) {
    std::vector<uint8_t> src = Bytes({in[0], in[1], in[2], in[3]}, c.inBytes), dst(16, 0xEE);
    RasterContext ctx{};
    // Procedures writing two-byte samples read the 16-bit tables, so the 8-to-16 depth procedures
    // use them too.
    ctx.op = const_cast<void**>(c.outBytes == 2 ? tables16 : tables8);
    ctx.srcCur = src.data();
    ctx.dstCur = dst.data();
    PixelRange range{};
    c.proc(&range, &ctx, 0, 0, nullptr);
    // Sample s goes through table order[s]: a lone gray sample through table 0, otherwise memory
    // sample 0 through table 2, sample 2 through table 0 and sample 3 through table 3. For 8-bit
    // RGB with inputs 1, 2, 3 that gives 101, 52 and 3.
    const int order[4] = {c.channels == 1 ? 0 : 2, 1, 0, 3};
    std::vector<unsigned> expected;
    for (int s = 0; s < c.channels; ++s) {
      const int t = order[s];
      expected.push_back(c.outBytes == 2 ? 1000u * (t + 1) + in[s] : 50u * t + in[s]);
    }
    for (int s = 0; s < c.channels; ++s) {
      const unsigned got = c.outBytes == 2 ? dst[2 * s] | dst[2 * s + 1] << 8 : dst[s];
      EXPECT_EQ(got, expected[s]) << c.name << " sample " << s;
    }
    EXPECT_EQ(dst[c.outBytes * c.channels], 0xEE) << c.name;
    EXPECT_EQ(ctx.srcCur, src.data() + c.inBytes * c.channels) << c.name;
    EXPECT_EQ(ctx.dstCur, dst.data() + c.outBytes * c.channels) << c.name;
    // The reported range is that of the stored outputs, so the RGB example above gives 3 and 101.
    EXPECT_EQ(range.low, *std::min_element(expected.begin(), expected.end())) << c.name;
    EXPECT_EQ(range.high, *std::max_element(expected.begin(), expected.end())) << c.name;
  }
}

}  // namespace
