// Reading headerless raw sample files into the rows of a working image.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "mvimage/mvimage.h"
#include "mvplatform/fileio.h"
#include "raw_layout.h"

namespace {

// Codes ReadRawImage returns; kShort means the file ended before a row was complete.
constexpr int32_t kOpen = -301;
constexpr int32_t kRead = -311;
constexpr int32_t kShort = -335;
constexpr int32_t kMemory = -201;
constexpr int32_t kLayout = -101;

// With unique_ptr, the file is closed on every return.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// 0, or the code of a failed or short read.
int32_t ReadRow(std::FILE* file, void* buffer, size_t bytes) {
  if (std::fread(buffer, 1, bytes, file) == bytes) return 0;
  return std::ferror(file) ? kRead : kShort;
}

// One plane row into memory sample `sample` of every pixel of a row.
template <typename Sample>
void StorePlane(uint8_t* dst, const uint8_t* planeRow, int64_t width, int channels, int sample,
                bool swap) {
  for (int64_t x = 0; x < width; ++x) {
    Sample v;
    std::memcpy(&v, planeRow + x * sizeof(Sample), sizeof v);
    if (swap) v = mvimage::ByteSwapped(v);
    std::memcpy(dst + (x * channels + sample) * sizeof(Sample), &v, sizeof v);
  }
}

}  // namespace

// dst must hold height rows of WorkingStride bytes. A bad layout code is reported before any bad
// argument.
int32_t ReadRawImage(const char* path, int32_t width, int32_t height, uint8_t* dst,
                     int32_t layoutCode, int32_t swap) {
  mvimage::RawLayout l;
  if (!mvimage::DecodeRawLayout(layoutCode, &l)) return kLayout;
  if (path == nullptr || dst == nullptr || width <= 0 || height <= 0) return kOpen;
  std::unique_ptr<std::FILE, FileCloser> file(FopenRegularFileForRead(path));
  if (!file) {
    // Something there that is no regular file (a folder, a pipe) is not read.
    struct stat st {};
    // A path that exists but is not a regular file gives kRead; anything else that failed to open
    // gives kOpen.
    return ::stat(path, &st) == 0 && !S_ISREG(st.st_mode) ? kRead : kOpen;
  }
  const bool wide = l.bits == 16;
  const bool doSwap = wide && swap != 0;
  const int64_t sampleBytes = l.bits / 8;
  const int64_t stride = mvimage::WorkingStride(width, l);
  // A planar file holds whole planes one after another. Example: width 100, 16-bit, 3 planes gives
  // fileRow 200, and plane p fills memory sample 2 − p.
  const int64_t fileRow = l.planar ? width * sampleBytes : width * l.channels * sampleBytes;
  // Unswapped gray rows are read straight into the destination, so no buffer is allocated and the
  // row padding is never touched.
  const bool direct = !l.planar && l.channels == 1 && !doSwap;
  HMEMBLOCK buffer = nullptr;
  uint8_t* row = nullptr;
  if (!direct) {
    buffer = MemAlloc(static_cast<size_t>(fileRow));
    if (buffer == nullptr) return kMemory;
    row = static_cast<uint8_t*>(MemLock(buffer));
  }
  int32_t rc = 0;
  const int planes = l.planar ? l.channels : 1;
  // Both loops stop at the first nonzero rc; rows already written stay in dst.
  for (int p = 0; p < planes && rc == 0; ++p) {
    for (int64_t y = 0; y < height && rc == 0; ++y) {
      uint8_t* dstRow = dst + y * stride;
      if (direct) {
        rc = ReadRow(file.get(), dstRow, static_cast<size_t>(fileRow));
      } else if ((rc = ReadRow(file.get(), row, static_cast<size_t>(fileRow))) == 0) {
        const int sample = mvimage::MemorySample(p, l.channels);
        if (l.planar) {
          if (wide) StorePlane<uint16_t>(dstRow, row, width, l.channels, sample, doSwap);
          else StorePlane<uint8_t>(dstRow, row, width, l.channels, sample, false);
        } else if (wide) {
          mvimage::ReorderSamples<uint16_t>(dstRow, l.channels, row, l.channels, width, doSwap);
        } else {
          mvimage::ReorderSamples<uint8_t>(dstRow, l.channels, row, l.channels, width, false);
        }
      }
    }
  }
  MemFree(buffer);
  return rc;
}
