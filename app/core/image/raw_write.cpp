// Writing the rows of a working image as an interleaved raw sample file.
#include <algorithm>
#include <cstring>

#include "mvimage/mvimage.h"
#include "mvplatform/fileio.h"
#include "raw_layout.h"

namespace {
// Rows are turned into file order a few at a time, never as a whole copy.
constexpr int64_t kPieceBytes = int64_t{4} << 20;
}  // namespace

int32_t WriteRawImage(const char* path, int32_t width, int32_t height, const uint8_t* src,
                      int32_t layoutCode) {
  mvimage::RawLayout l;
  // Working images are never planar: only the interleaved layouts are written.
  if (!mvimage::DecodeRawLayout(layoutCode, &l) || l.planar) return -101;
  if (path == nullptr || src == nullptr || width <= 0 || height <= 0) return -1;
  const int64_t stride = mvimage::WorkingStride(width, l);
  const int64_t rowBytes = static_cast<int64_t>(width) * l.channels * (l.bits / 8);
  const int64_t rowsPerPiece = std::clamp<int64_t>(kPieceBytes / rowBytes, 1, height);
  HMEMBLOCK block = MemAllocForOverwrite(static_cast<size_t>(rowsPerPiece * rowBytes));
  if (block == nullptr) return -3;
  auto* piece = static_cast<uint8_t*>(MemLock(block));
  AtomicFile* file = AtomicFileBegin(path);
  bool ok = file != nullptr;
  for (int64_t y = 0; ok && y < height; y += rowsPerPiece) {
    const int64_t rows = std::min(rowsPerPiece, height - y);
    for (int64_t r = 0; r < rows; ++r) {
      uint8_t* out = piece + r * rowBytes;
      const uint8_t* in = src + (y + r) * stride;
      if (l.bits == 16) mvimage::ReorderSamples<uint16_t>(out, l.channels, in, l.channels, width, false);
      else mvimage::ReorderSamples<uint8_t>(out, l.channels, in, l.channels, width, false);
    }
    ok = AtomicFileWrite(file, piece, static_cast<size_t>(rows * rowBytes)) == 0;
  }
  int32_t rc = -5;
  if (ok) {
    rc = AtomicFileCommit(file) == 0 ? 0 : -5;
  } else if (file != nullptr) {
    AtomicFileAbandon(file);
  }
  MemFree(block);
  return rc;
}
