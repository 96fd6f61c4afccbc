// Writing a packed DIB block as a BMP file.
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "image_sizes.h"
#include "mvimage/mvimage.h"
#include "mvplatform/fileio.h"

int32_t SaveBmpFile(const char* path, HMEMBLOCK block) {
  using namespace mvimage;
  if (path == nullptr || MemSize(block) < kDibHeaderBytes) return 0;
  auto* header = static_cast<BITMAPINFOHEADER*>(MemLock(block));
  const BITMAPINFOHEADER h = *header;
  const int64_t paletteBytes = DibPaletteBytes(&h);
  const int64_t rows =
      h.biSizeImage != 0 ? h.biSizeImage : DibStride(h.biWidth, h.biBitCount) * h.biHeight;
  const auto* palette = reinterpret_cast<const uint8_t*>(header) + h.biSize;
  const bool fits = h.biSize >= 40 && rows >= 0 &&
                    static_cast<int64_t>(h.biSize) + paletteBytes + rows <=
                        static_cast<int64_t>(MemSize(block)) &&
                    kDibHeaderBytes + 14 + paletteBytes + rows <= UINT32_MAX;
  int32_t written = 0;
  if (fits) {
    const auto offBits = static_cast<uint32_t>(14 + kDibHeaderBytes + paletteBytes);
    std::vector<uint8_t> file;
    file.reserve(offBits + static_cast<size_t>(rows));
    file.push_back('B');
    file.push_back('M');
    PutLe32(file, offBits + static_cast<uint32_t>(rows));
    PutLe32(file, 0);  // bfReserved1, bfReserved2
    PutLe32(file, offBits);
    PutLe32(file, 40);
    PutLe32(file, static_cast<uint32_t>(h.biWidth));
    PutLe32(file, static_cast<uint32_t>(h.biHeight));
    PutLe16(file, h.biPlanes);
    PutLe16(file, h.biBitCount);
    PutLe32(file, h.biCompression);
    PutLe32(file, static_cast<uint32_t>(rows));
    PutLe32(file, static_cast<uint32_t>(h.biXPelsPerMeter));
    PutLe32(file, static_cast<uint32_t>(h.biYPelsPerMeter));
    PutLe32(file, h.biClrUsed);
    PutLe32(file, h.biClrImportant);
    // Palette and rows lie one after the other in the block.
    file.insert(file.end(), palette, palette + paletteBytes + rows);
    written = WriteFileAtomic(path, file.data(), file.size()) == 0 ? 1 : 0;
  }
  MemUnlock(block);
  return written;
}
