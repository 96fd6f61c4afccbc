#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "loaders.h"
#include "readrows.h"
#include "tiffstate.h"

namespace zrtiff {
namespace {

// Narrow rows come many to a piece; their places are kept for one piece.
constexpr uint32_t kPieceRows = 4096;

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

int32_t DeliverRawRows(const TiffFile& file, QELTIFF_RowPlace place, QELTIFF_RowSink sink, void* context) {
  ReleaseColourMap();
  const uint64_t rowBytes = RowBytes(g_tiff.totalBits, g_tiff.width);
  const uint32_t height = static_cast<uint32_t>(g_tiff.height);
  if (!HostOrderPossible()) return -4;
  const bool toHost = SamplesToHost();
  const uint64_t fit = rowBytes == 0 ? height : QELTIFF_ROW_PIECE_BYTES / rowBytes;
  const uint32_t rowsPerPiece = static_cast<uint32_t>(std::max<uint64_t>(std::min<uint64_t>({fit, height, kPieceRows}), 1));
  std::vector<uint8_t*> places;
  try {
    places.resize(rowsPerPiece);
  } catch (const std::bad_alloc&) {
    return -3;
  }
  for (uint32_t first = 0; first < height; first += rowsPerPiece) {
    const uint32_t count = std::min(rowsPerPiece, height - first);
    for (uint32_t i = 0; i < count; ++i) {
      places[i] = static_cast<uint8_t*>(place(context, static_cast<int32_t>(first + i), static_cast<int64_t>(rowBytes)));
      if (places[i] == nullptr) return -6;
    }
    if (!ReadRowsTo(file, first, count, places.data())) return toHost ? -5 : -1;
    if (toHost)
      for (uint32_t i = 0; i < count; ++i) PixelsToHost(places[i], rowBytes / g_tiff.bytesPerPixel);
    if (sink(context, static_cast<int32_t>(first), static_cast<int32_t>(count), static_cast<int64_t>(rowBytes)) != 0)
      return -6;
  }
  return 0;
}

}  // namespace zrtiff
