// Writing a packed DIB block as a BMP file.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "byte_order.h"
#include "image_sizes.h"
#include "mvimage/mvimage.h"
#include "mvplatform/fileio.h"

namespace {
constexpr size_t kPieceBytes = size_t{8} << 20;
}  // namespace

// Returns 1 when the file is committed and 0 otherwise. The write goes through an atomic file,
// which is committed only after every piece has been written.
int32_t SaveBmpFile(const char* path, HMEMBLOCK block) {
  using namespace mvimage;
  if (path == nullptr || MemSize(block) < kDibHeaderBytes) return 0;
  auto* header = static_cast<BITMAPINFOHEADER*>(MemLock(block));
  const BITMAPINFOHEADER h = *header;
  const int64_t paletteBytes = DibPaletteBytes(&h);
  // A zero stated size means the rows' size is derived from width, bit count and height.
  const int64_t rows =
      h.biSizeImage != 0 ? h.biSizeImage : DibStride(h.biWidth, h.biBitCount) * h.biHeight;
  // The palette starts after biSize bytes, but the file always gets a 40-byte header, so the extra
  // bytes of any longer header are not written.
  const auto* palette = reinterpret_cast<const uint8_t*>(header) + h.biSize;
  // The block must hold the header, palette and rows, and the whole file must fit the 32-bit size
  // field.
  const bool fits = h.biSize >= 40 && rows >= 0 &&
                    static_cast<int64_t>(h.biSize) + paletteBytes + rows <=
                        static_cast<int64_t>(MemSize(block)) &&
                    kDibHeaderBytes + 14 + paletteBytes + rows <= UINT32_MAX;
  int32_t written = 0;
  if (fits) {
    // Example: an 8-bit DIB gives 14 + 40 + 1024 = 1078.
    const auto offBits = static_cast<uint32_t>(14 + kDibHeaderBytes + paletteBytes);
    std::vector<uint8_t> head;
    // A failed reservation returns 0 with the block unlocked instead of throwing.
    try {
      head.reserve(14 + kDibHeaderBytes);
    } catch (const std::bad_alloc&) {
      MemUnlock(block);
      return 0;
    }
    head.push_back('B');
    head.push_back('M');
    PutLe32(head, offBits + static_cast<uint32_t>(rows));
    PutLe32(head, 0);  // bfReserved1, bfReserved2
    PutLe32(head, offBits);
    PutLe32(head, 40);
    PutLe32(head, static_cast<uint32_t>(h.biWidth));
    PutLe32(head, static_cast<uint32_t>(h.biHeight));
    PutLe16(head, h.biPlanes);
    PutLe16(head, h.biBitCount);
    PutLe32(head, h.biCompression);
    PutLe32(head, static_cast<uint32_t>(rows));
    PutLe32(head, static_cast<uint32_t>(h.biXPelsPerMeter));
    PutLe32(head, static_cast<uint32_t>(h.biYPelsPerMeter));
    PutLe32(head, h.biClrUsed);
    PutLe32(head, h.biClrImportant);
    // Palette and rows lie one after the other in the block: they go to the
    // file from there, a piece at a time, never through a copy of the image.
    if (AtomicFile* file = AtomicFileBegin(path)) {
      bool ok = AtomicFileWrite(file, head.data(), head.size()) == 0;
      const auto total = static_cast<size_t>(paletteBytes + rows);
      // Example: 20 MiB of palette and rows go out as pieces of 8, 8 and 4 MiB.
      for (size_t done = 0; ok && done < total; done += kPieceBytes) {
        const size_t n = std::min(kPieceBytes, total - done);
        ok = AtomicFileWrite(file, palette + done, n) == 0;
      }
      if (ok) {
        written = AtomicFileCommit(file) == 0 ? 1 : 0;
      } else {
        // A failed write abandons the file instead of committing it.
        AtomicFileAbandon(file);
      }
    }
  }
  MemUnlock(block);
  return written;
}
