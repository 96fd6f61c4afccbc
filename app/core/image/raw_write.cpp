// Writing the rows of a working image as an interleaved raw sample file.
#include <cstring>
#include <vector>

#include "mvimage/mvimage.h"
#include "mvplatform/fileio.h"
#include "raw_layout.h"

int32_t WriteRawImage(const char* path, int32_t width, int32_t height, const uint8_t* src,
                      int32_t layoutCode) {
  mvimage::RawLayout l;
  // Working images are never planar: only the interleaved layouts are written.
  if (!mvimage::DecodeRawLayout(layoutCode, &l) || l.planar) return -101;
  if (path == nullptr || src == nullptr || width <= 0 || height <= 0) return -1;
  const int64_t stride = mvimage::WorkingStride(width, l);
  const int64_t rowBytes = static_cast<int64_t>(width) * l.channels * (l.bits / 8);
  std::vector<uint8_t> file;
  try {
    file.resize(static_cast<size_t>(rowBytes * height));
  } catch (const std::bad_alloc&) {
    return -3;
  }
  for (int64_t y = 0; y < height; ++y) {
    uint8_t* out = file.data() + y * rowBytes;
    const uint8_t* in = src + y * stride;
    if (l.bits == 16) mvimage::ReorderSamples<uint16_t>(out, l.channels, in, l.channels, width, false);
    else mvimage::ReorderSamples<uint8_t>(out, l.channels, in, l.channels, width, false);
  }
  return WriteFileAtomic(path, file.data(), file.size()) == 0 ? 0 : -5;
}
