/*
 * Reads pixel rows across strip boundaries and swaps sample bytes to host order, relying on the
 * strip starts and rowsPerStrip that parsing checked.
 */
#include "readrows.h"

#include <algorithm>
#include <cstring>

#include "tiffstate.h"

namespace zrtiff {

bool ReadRows(const TiffFile& file, uint32_t first, uint32_t count, uint8_t* dest) {
  const uint64_t rowBytes = RowBytes(g_tiff.totalBits, g_tiff.width);
  const uint32_t perStrip = g_tiff.rowsPerStrip;
  while (count > 0) {
    // Each pass reads the rows left in one strip. Example: with 16 rows a strip, first 20 and
    // count 30 read 12 rows of strip 1 from row 4, then 16 of strip 2, then 2 of strip 3.
    uint32_t strip = first / perStrip;
    uint32_t within = first % perStrip;
    uint32_t rows = std::min(count, perStrip - within);
    uint32_t start;
    std::memcpy(&start, g_tiff.stripStarts.bytes + 4 * size_t{strip}, sizeof start);
    uint64_t bytes = rows * rowBytes;
    if (!ReadAt(file, start + within * rowBytes, dest, bytes)) return false;
    dest += bytes;
    first += rows;
    count -= rows;
  }
  return true;
}

void PixelsToHost(uint8_t* pixels, size_t count) {
  const uint32_t samples = g_tiff.samplesPerPixel;
  const uint32_t pixelBytes = g_tiff.bytesPerPixel;
  const uint32_t width = pixelBytes / samples;
  if ((samples != 1 && samples != 3 && samples != 4) || (width != 2 && width != 4)) return;
  for (size_t i = 0; i < count; ++i, pixels += pixelBytes) {
    for (uint32_t s = 0; s < samples; ++s) std::reverse(pixels + s * width, pixels + (s + 1) * width);
  }
}

}  // namespace zrtiff
