/*
 * Reads the parsed image's pixel rows either into one heap block (LoadRawRows) or in cache-sized
 * pieces handed to a sink (DeliverRawRows). Both take the geometry from g_tiff, so a successful
 * parse must come first. Both read through ReadRows, then reverse the bytes of big-endian
 * multi-byte samples with PixelsToHost.
 */
#include <algorithm>
#include <cstdlib>

#include "loaders.h"
#include "readrows.h"
#include "tiffstate.h"

namespace zrtiff {
namespace {

// Pieces small enough to stay in the cache while the caller converts them.
constexpr uint64_t kPieceBytes = 256 * 1024;

// Big-endian samples of 16 bits are turned to host order.
bool SamplesToHost() {
  const uint32_t bits = g_tiff.totalBits;
  return g_tiff.byteOrder == kOrderBig && (bits == 16 || bits == 48 || bits == 64);
}

// That needs whole-byte samples.
bool HostOrderPossible() { return !SamplesToHost() || g_tiff.bytesPerPixel * 8u <= g_tiff.totalBits; }

}  // namespace

int32_t LoadRawRows(const TiffFile& file, void** data) {
  ReleaseColourMap();
  // Example: width 100 at 48 bits gives 600 bytes a row, and 10 rows make 6000. Anything above
  // INT32_MAX is refused, because the size is returned as an int32.
  const uint64_t size = RowBytes(g_tiff.totalBits, g_tiff.width) * static_cast<uint32_t>(g_tiff.height);
  if (size > INT32_MAX) return -3;
  if (!HostOrderPossible()) return -4;
  const bool toHost = SamplesToHost();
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

int32_t DeliverRawRows(const TiffFile& file, QELTIFF_RowSink sink, void* context) {
  ReleaseColourMap();
  const uint64_t rowBytes = RowBytes(g_tiff.totalBits, g_tiff.width);
  const uint32_t height = static_cast<uint32_t>(g_tiff.height);
  if (!HostOrderPossible()) return -4;
  const bool toHost = SamplesToHost();
  // Example: 600-byte rows fit 436 to a 256 KiB piece, so a height of 1000 goes out as 436, 436
  // and 128 rows. A row wider than a piece still goes out one row per piece.
  const uint64_t fit = rowBytes == 0 ? height : kPieceBytes / rowBytes;
  const uint32_t rowsPerPiece = static_cast<uint32_t>(std::clamp<uint64_t>(fit, 1, height));
  if (rowBytes * rowsPerPiece > SIZE_MAX / 2) return -3;
  auto* piece = static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(rowBytes * rowsPerPiece, 1)));
  if (piece == nullptr) return -3;
  int32_t result = 0;
  for (uint32_t first = 0; first < height && result == 0; first += rowsPerPiece) {
    const uint32_t count = std::min(rowsPerPiece, height - first);
    if (!ReadRows(file, first, count, piece)) {
      result = toHost ? -5 : -1;
    } else {
      if (toHost) PixelsToHost(piece, rowBytes * count / g_tiff.bytesPerPixel);
      // The same buffer is refilled for the next piece and freed at the end. Any nonzero sink
      // return ends the loop with -6.
      if (sink(context, static_cast<int32_t>(first), static_cast<int32_t>(count), piece,
               static_cast<int64_t>(rowBytes)) != 0)
        result = -6;
    }
  }
  std::free(piece);
  return result;
}

}  // namespace zrtiff
