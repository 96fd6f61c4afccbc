#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "byteorder.h"
#include "dibpixels.h"
#include "loaders.h"
#include "readrows.h"
#include "tiffstate.h"

namespace zrtiff {
namespace {

constexpr size_t kDibHeaderSize = 40;

// Fields not set here, such as compression and colour counts, stay zero from the caller's calloc.
void WriteDibHeader(uint8_t* h, uint32_t bitCount) {
  Put32(h, kDibHeaderSize);
  Put32(h + 4, static_cast<uint32_t>(g_tiff.width));
  Put32(h + 8, static_cast<uint32_t>(g_tiff.height));  // positive: bottom-up rows
  Put16(h + 12, 1);
  Put16(h + 14, static_cast<uint16_t>(bitCount));
  Put32(h + 24, g_tiff.xResolution);  // the numerators as they stand
  Put32(h + 28, g_tiff.yResolution);
}

// Gray ramps for BlackIsZero and WhiteIsZero, the high bytes of the colour
// map for palette files, zero for RGB and CMYK (no other photometric
// interpretation gets this far).
void WritePalette(uint8_t* palette, uint32_t entries) {
  // The step makes the ramp reach 255 at the last entry: 255 for 2 entries, 17 for 16, and 1 for
  // 256.
  const uint32_t step = 255 / (entries - 1);
  const ColourMap& map = g_tiff.colourMap;
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t* q = palette + 4 * size_t{i};
    switch (g_tiff.photometric) {
      case 0:
        q[0] = q[1] = q[2] = static_cast<uint8_t>(255 - i * step);
        break;
      case 1:
        q[0] = q[1] = q[2] = static_cast<uint8_t>(i * step);
        break;
      case 3:
        // A palette file without a map leaves its entries zero.
        if (map.values != nullptr) {
          q[0] = static_cast<uint8_t>(ColourMapValue(map, 2, i) >> 8);
          q[1] = static_cast<uint8_t>(ColourMapValue(map, 1, i) >> 8);
          q[2] = static_cast<uint8_t>(ColourMapValue(map, 0, i) >> 8);
        }
        break;
      default:
        break;
    }
  }
}

void ConvertRow(const uint8_t* src, uint8_t* dst, uint64_t rowBytes) {
  const size_t width = static_cast<size_t>(g_tiff.width);
  const size_t pixelBytes = g_tiff.bytesPerPixel;
  switch (g_tiff.totalBits) {
    case 16: FileRowToDib<16>(src, pixelBytes, dst, width); break;
    case 24: FileRowToDib<24>(src, pixelBytes, dst, width); break;
    case 32: FileRowToDib<32>(src, pixelBytes, dst, width); break;
    case 48: FileRowToDib<48>(src, pixelBytes, dst, width); break;
    case 64: FileRowToDib<64>(src, pixelBytes, dst, width); break;
    default: std::memcpy(dst, src, rowBytes); break;  // 1, 4 and 8 bits: bytes as they are
  }
}

}  // namespace

// Builds a packed DIB from the first image: a 40-byte header, a palette below 24 bits, then
// bottom-up rows padded to four bytes. Pixels of 16 bits and up are converted one at a time, while
// 1, 4 and 8 bits are copied as they are. Everything is read from g_tiff, and the palette must be
// built before ReleaseColourMap.
int32_t LoadPackedDib(const TiffFile& file, void** data) {
  const uint32_t bits = g_tiff.totalBits;
  const uint32_t bitCount = std::min(bits, 24u);
  const uint32_t entries = bits < 24 ? 1u << bits : 0;
  // Conversions take whole-byte samples of at most 8 bytes a pixel.
  if (g_tiff.bytesPerPixel > 8 || (bits >= 8 && g_tiff.bytesPerPixel * 8u != bits)) return -4;

  const uint64_t rowBytes = RowBytes(bits, g_tiff.width);
  // Rows pad to a multiple of 4 bytes; for example, 24 bits at width 13 gives (312 + 31) / 32 * 4
  // = 40.
  const uint64_t stride = (uint64_t{bitCount} * static_cast<uint32_t>(g_tiff.width) + 31) / 32 * 4;
  const uint64_t headerSize = kDibHeaderSize + 4 * uint64_t{entries};
  const uint64_t size = headerSize + stride * static_cast<uint32_t>(g_tiff.height);
  // The size comes back as an int32_t, so anything above INT32_MAX is refused.
  if (stride > INT32_MAX || size > INT32_MAX) return -3;
  auto* block = static_cast<uint8_t*>(std::calloc(size, 1));
  auto* row = static_cast<uint8_t*>(std::malloc(rowBytes));
  // If either allocation fails, both are freed; freeing null does nothing.
  if (block == nullptr || row == nullptr) {
    std::free(block);
    std::free(row);
    return -3;
  }
  WriteDibHeader(block, bitCount);
  if (entries != 0) WritePalette(block + kDibHeaderSize, entries);
  ReleaseColourMap();

  const uint32_t height = static_cast<uint32_t>(g_tiff.height);
  for (uint32_t y = 0; y < height; ++y) {
    // Reads one row at a time into the scratch row, and a failed read frees both blocks and gives
    // -5.
    if (!ReadRows(file, y, 1, row)) {
      std::free(block);
      std::free(row);
      return -5;
    }
    // Swapping only matters once samples span whole bytes; packed 1- and 4-bit rows have no byte
    // order.
    if (bits >= 8 && g_tiff.byteOrder == kOrderBig) PixelsToHost(row, static_cast<size_t>(g_tiff.width));
    // File row y goes to DIB row height - 1 - y, because the positive header height means
    // bottom-up; with 2 rows, the top row is stored second.
    ConvertRow(row, block + headerSize + (height - 1 - y) * stride, rowBytes);
  }
  std::free(row);
  *data = block;
  return static_cast<int32_t>(size);
}

}  // namespace zrtiff
