/*
 * Table tests of the size helpers that describe images and DIBs. They cover CalcLineBytes,
 * MakeImageDesc, MakeImageDescFromDib, MakeImageDescFromTiff and MakeDibHeader. Each case lists
 * inputs next to the derived strides, sizes, channel counts and palette lengths. The cases also
 * pin which combinations give zeros and which overflows are refused with -1, and one test fixes
 * the descriptor's exact byte layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mvimage/mvimage.h"

namespace {

struct LineCase {
  int width, bits, colour, alignment, planar, stride;
};

// Worked example: 5 px × 3 channels × 2 bytes = 30, rounded up to a multiple of 4 gives 32, and
// alignment 1 keeps 30. Planar rows hold one channel: 7 × 2 = 14 rounds to 16, against 7 × 4 × 2 =
// 56 interleaved. A zero alignment, 5- or 24-bit samples, a negative width or an overflowing width
// all give 0.
TEST(CalcLineBytes, RowLengthsOverDepthColourAlignmentAndPlanar) {
  const LineCase cases[] = {
      {1, 8, 0, 4, 0, 4},   {3, 8, 3, 4, 0, 12},  {5, 16, 3, 4, 0, 32}, {5, 16, 3, 1, 0, 30},
      {10, 1, 0, 4, 0, 4},  {33, 1, 1, 4, 0, 8},  {3, 4, 1, 4, 0, 4},   {9, 4, 1, 1, 0, 5},
      {5, 2, 0, 1, 0, 2},   {7, 16, 5, 4, 1, 16}, {7, 16, 5, 4, 0, 56}, {7, 8, 5, 1, 1, 7},
      {3, 8, 7, 4, 0, 12},  {3, 8, 2, 1, 0, 6},   {3, 8, 4, 2, 0, 10},  {6, 16, 6, 8, 0, 48},
      {9, 8, 0, 0, 0, 0},   {9, 5, 3, 4, 0, 0},   {9, 24, 3, 4, 0, 0},  {-4, 8, 0, 4, 0, 0},
      {INT32_MAX, 16, 5, 4, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CalcLineBytes(c.width, c.bits, c.colour, c.alignment, c.planar), c.stride)
        << c.width << " px, " << c.bits << " bits, colour " << c.colour << ", align "
        << c.alignment << ", planar " << c.planar;
  }
}

struct DescCase {
  int width, height, bits, colour, alignment, planar;
  int stride, planeSize, totalSize, palette, channels;
};

// Filling the descriptor with 0xCD first exposes any field MakeImageDesc leaves unset.
// Single-channel images get a palette of 2^bits entries, so 16 bits gives 65536, and multi-channel
// images get none. When planar, totalSize is planeSize × channels: 14 × 4 = 56.
TEST(MakeImageDesc, DerivedFieldsOverDepthColourAlignmentAndPlanar) {
  const DescCase cases[] = {
      {1, 2, 8, 0, 4, 0, 4, 8, 8, 256, 1},
      {3, 3, 8, 3, 4, 0, 12, 36, 36, 0, 3},
      {5, 2, 16, 3, 4, 0, 32, 64, 64, 0, 3},
      {5, 2, 16, 0, 4, 0, 12, 24, 24, 65536, 1},
      {5, 2, 16, 0, 1, 0, 10, 20, 20, 65536, 1},
      {10, 3, 1, 0, 4, 0, 4, 12, 12, 2, 1},
      {10, 3, 1, 1, 1, 0, 2, 6, 6, 2, 1},
      {3, 1, 4, 1, 4, 0, 4, 4, 4, 16, 1},
      {5, 1, 2, 0, 1, 0, 2, 2, 2, 4, 1},
      {7, 2, 8, 5, 1, 1, 7, 14, 56, 0, 4},
      {7, 2, 16, 3, 4, 1, 16, 32, 96, 0, 3},
      {7, 2, 8, 5, 4, 0, 28, 56, 56, 0, 4},
      {2, 2, 8, 7, 4, 0, 8, 16, 16, 0, 4},
      {4, 4, 5, 3, 4, 0, 0, 0, 0, 0, 3},
      {4, 4, 8, 1, 4, 0, 4, 16, 16, 256, 1},
      {4, 4, 8, 2, 1, 0, 8, 32, 32, 0, 2},
  };
  for (const auto& c : cases) {
    tag_IMAGEDESC d;
    std::memset(&d, 0xCD, sizeof d);
    ASSERT_EQ(MakeImageDesc(&d, c.width, c.height, c.bits, c.colour, c.alignment, c.planar, 0, 0, 0), 0);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.bits << " bits colour "
                                    << c.colour << " align " << c.alignment << " planar " << c.planar);
    EXPECT_EQ(d.stride, c.stride);
    EXPECT_EQ(d.pixelCount, c.width * c.height);
    EXPECT_EQ(d.planeSize, c.planeSize);
    EXPECT_EQ(d.totalSize, c.totalSize);
    EXPECT_EQ(d.paletteEntries, c.palette);
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.bitsPerSample2, c.bits);
    EXPECT_EQ(d.reserved2, 0);
  }
}

// Dumps the descriptor's bytes in memory order as two lowercase hex digits each.
std::string Hex(const tag_IMAGEDESC& d) {
  const auto* p = reinterpret_cast<const unsigned char*>(&d);
  std::string s;
  char buf[3];
  for (size_t i = 0; i < sizeof d; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", p[i]);
    s += buf;
  }
  return s;
}

// The fields appear little-endian and without padding. For example, stride 32 shows as 20000000
// and planeSize 96 (32 × 3 rows) as 60000000.
TEST(MakeImageDesc, GoldenBytes) {
  tag_IMAGEDESC d;
  std::memset(&d, 0xCD, sizeof d);
  ASSERT_EQ(MakeImageDesc(&d, 5, 3, 16, 3, 4, 0, 1, 7, 1), 0);
  EXPECT_EQ(Hex(d),
            "05000000" "03000000" "1000" "0300" "0400" "0000" "20000000" "0f000000"
            "60000000" "60000000" "00000000" "0300" "0100" "1000" "0700" "0100" "0000");
  ASSERT_EQ(MakeImageDesc(&d, 7, 2, 8, 5, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(Hex(d),
            "07000000" "02000000" "0800" "0500" "0100" "0100" "07000000" "0e000000"
            "0e000000" "38000000" "00000000" "0400" "0000" "0800" "0000" "0000" "0000");
}

TEST(MakeImageDesc, SizesBeyondInt32AreRefused) {
  tag_IMAGEDESC d;
  // 70000 × 70000 = 4.9e9 pixels overflows int32, so the sizes are zeroed. The stride, 70000 × 4
  // channels × 2 bytes = 560000, still fits and is kept.
  EXPECT_EQ(MakeImageDesc(&d, 70000, 70000, 16, 5, 4, 0, 0, 0, 0), -1);
  EXPECT_EQ(d.planeSize, 0);
  EXPECT_EQ(d.totalSize, 0);
  EXPECT_EQ(d.pixelCount, 0);  // 4.9e9 pixels
  EXPECT_EQ(d.stride, 560000);
  // A plane that fits, planes that together do not.
  EXPECT_EQ(MakeImageDesc(&d, 16384, 16384, 16, 5, 1, 1, 0, 0, 0), -1);
  EXPECT_EQ(d.planeSize, 16384 * 32768);
  EXPECT_EQ(d.totalSize, 0);
  EXPECT_EQ(MakeImageDesc(nullptr, 1, 1, 8, 0, 4, 0, 0, 0, 0), -1);
}

struct DibCase {
  int bitCount, bits, colour, channels, stride, palette;
};

// The width is 7 and rows are aligned to 4 bytes: 7 bits pad to 4 bytes, 21 bytes to 24, and 28
// stays 28. At 16 bits the description reports 5 bits with a zero stride, and a 2-bit DIB gives
// zeros, yet both calls still return 0.
TEST(MakeImageDescFromDib, EveryBitCount) {
  const DibCase cases[] = {
      {1, 1, 1, 1, 4, 2},   {4, 4, 1, 1, 4, 16},  {8, 8, 1, 1, 8, 256}, {16, 5, 3, 3, 0, 0},
      {24, 8, 3, 3, 24, 0}, {32, 8, 7, 4, 28, 0}, {2, 0, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    tag_IMAGEDESC d;
    ASSERT_EQ(MakeImageDescFromDib(&d, 7, 3, c.bitCount), 0);
    SCOPED_TRACE(c.bitCount);
    EXPECT_EQ(d.bitsPerSample, c.bits);
    EXPECT_EQ(d.colourType, c.colour);
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.stride, c.stride);
    EXPECT_EQ(d.planeSize, 3 * c.stride);
    EXPECT_EQ(d.totalSize, 3 * c.stride);
    EXPECT_EQ(d.paletteEntries, c.palette);
    EXPECT_EQ(d.alignment, 4);
    EXPECT_EQ(d.bottomUp, 1);
    EXPECT_EQ(d.byteOrder, 0);
  }
}

struct TiffCase {
  int samples, bitsPerPixel, photometric;
  int bits, colour, alignment, stride;
};

// The width is 5. A photometric of -1 chooses 4-byte alignment and every other value chooses 1, so
// 5 × 4 bits = 20 bits gives 3 bytes, and 15 bytes becomes 16 at alignment 4. Sample layouts with
// no support give 0 bits and a zero stride.
TEST(MakeImageDescFromTiff, SamplesBitsAndPhotometric) {
  const TiffCase cases[] = {
      {1, 1, 0, 1, 0, 1, 1},    {1, 1, 3, 1, 1, 1, 1},    {1, 4, 1, 4, 0, 1, 3},
      {1, 8, 3, 8, 1, 1, 5},    {1, 8, -1, 8, 0, 4, 8},   {1, 16, 1, 16, 0, 1, 10},
      {3, 24, 2, 8, 3, 1, 15},  {3, 48, 2, 16, 3, 1, 30}, {4, 32, 5, 8, 5, 1, 20},
      {4, 64, 5, 16, 5, 1, 40}, {3, 24, -1, 8, 3, 4, 16}, {2, 16, 1, 0, 0, 1, 0},
      {3, 32, 2, 0, 5, 1, 0},
  };
  for (const auto& c : cases) {
    tag_IMAGEDESC d;
    ASSERT_EQ(MakeImageDescFromTiff(&d, 5, 2, c.samples, c.bitsPerPixel, c.photometric), 0);
    SCOPED_TRACE(testing::Message() << c.samples << " samples " << c.bitsPerPixel << " bpp");
    EXPECT_EQ(d.bitsPerSample, c.bits);
    EXPECT_EQ(d.colourType, c.colour);
    EXPECT_EQ(d.alignment, c.alignment);
    EXPECT_EQ(d.stride, c.stride);
    EXPECT_EQ(d.totalSize, 2 * c.stride);
    EXPECT_EQ(d.bottomUp, 1);
  }
}

struct HeaderCase {
  int width, height, bits, colour, planar;
  int biWidth, biHeight, bitCount;
  unsigned sizeImage;
};

// 16-bit images become 8-bit DIBs twice as wide. For 5 × 2 colour 3, the width is 10, a row is 30
// bytes padded to 32, and 32 × 2 rows = 64. Planar images stack their planes, so the height
// becomes 2 × 3 = 6. Depths with no DIB form get a bitCount of 0 and a size of 0.
TEST(MakeDibHeader, WorkingImageHeaders) {
  const HeaderCase cases[] = {
      {5, 2, 16, 3, 0, 10, 2, 24, 64},  {5, 2, 16, 0, 0, 10, 2, 8, 24},
      {5, 2, 16, 5, 0, 10, 2, 32, 80},  {5, 2, 8, 0, 0, 5, 2, 8, 16},
      {5, 2, 8, 1, 0, 5, 2, 8, 16},     {5, 2, 8, 7, 0, 5, 2, 32, 40},
      {5, 2, 8, 4, 0, 5, 2, 24, 32},    {10, 3, 1, 0, 0, 10, 3, 1, 12},
      {3, 3, 4, 1, 0, 3, 3, 4, 12},     {3, 3, 5, 3, 0, 3, 3, 16, 24},
      {5, 2, 8, 3, 1, 5, 6, 24, 96},    {5, 2, 1, 3, 0, 5, 2, 0, 0},
      {5, 2, 4, 5, 0, 5, 2, 0, 0},
  };
  for (const auto& c : cases) {
    BITMAPINFOHEADER h;
    std::memset(&h, 0xCD, sizeof h);
    ASSERT_EQ(MakeDibHeader(&h, c.width, c.height, c.bits, c.colour, c.planar), 0);
    SCOPED_TRACE(testing::Message() << c.bits << " bits colour " << c.colour);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.biWidth);
    EXPECT_EQ(h.biHeight, c.biHeight);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.bitCount);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, c.sizeImage);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biClrImportant, 0u);
  }
  BITMAPINFOHEADER h;
  // Sizes that overflow are refused: a width of 2^30 doubled for 16 bits exceeds int32.
  EXPECT_EQ(MakeDibHeader(&h, 40000, 40000, 16, 5, 0), -1);
  EXPECT_EQ(MakeDibHeader(&h, 1 << 30, 1, 16, 0, 0), -1);
}

}  // namespace
