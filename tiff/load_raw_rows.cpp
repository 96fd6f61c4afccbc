#include <cstdlib>

#include "loaders.h"
#include "readrows.h"
#include "tiffstate.h"

namespace zrtiff {

int32_t LoadRawRows(const TiffFile& file, void** data) {
  ReleaseColourMap();
  const uint32_t bits = g_tiff.totalBits;
  const uint64_t size = RowBytes(bits, g_tiff.width) * static_cast<uint32_t>(g_tiff.height);
  if (size > INT32_MAX) return -3;
  // Big-endian samples of 16 bits are turned to host order; that needs whole-byte samples.
  const bool toHost = g_tiff.byteOrder == kOrderBig && (bits == 16 || bits == 48 || bits == 64);
  if (toHost && g_tiff.bytesPerPixel * 8u > bits) return -4;
  auto* block = static_cast<uint8_t*>(std::malloc(size));
  if (block == nullptr) return -3;
  if (!ReadRows(file, 0, static_cast<uint32_t>(g_tiff.height), block)) {
    std::free(block);
    return toHost ? -5 : -1;
  }
  if (toHost) PixelsToHost(block, size / g_tiff.bytesPerPixel);
  *data = block;
  return static_cast<int32_t>(size);
}

}  // namespace zrtiff
