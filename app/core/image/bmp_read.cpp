// Reading BMP files and bare DIB files into packed DIB blocks.
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bmp_file.h"
#include "byte_order.h"
#include "image_sizes.h"
#include "mvimage/mvimage.h"
#include "mvplatform/fileio.h"

namespace mvimage {
namespace {

constexpr int kRead = -4;
constexpr int kUnsupported = -998;
constexpr int kMemory = -3;

bool ReadExactly(std::FILE* file, void* buffer, size_t bytes) {
  return std::fread(buffer, 1, bytes, file) == bytes;
}

HMEMBLOCK Fail(int* code, int value) {
  *code = value;
  return nullptr;
}

// The 40-byte header from the file's core (12-byte) or info (40-byte) header.
bool ReadInfoHeader(std::FILE* file, BITMAPINFOHEADER* h, bool* core) {
  uint8_t b[40];
  if (!ReadExactly(file, b, 4)) return false;
  const uint32_t size = GetLe32(b);
  std::memset(h, 0, sizeof *h);
  // A core header has 16-bit unsigned width and height, so its height is never negative, and it
  // has no compression field: the memset leaves that field zero, which reads as uncompressed.
  if (size == 12) {
    if (!ReadExactly(file, b + 4, 8)) return false;
    *core = true;
    h->biWidth = GetLe16(b + 4);
    h->biHeight = GetLe16(b + 6);
    h->biPlanes = GetLe16(b + 8);
    h->biBitCount = GetLe16(b + 10);
  } else if (size == 40) {
    if (!ReadExactly(file, b + 4, 36)) return false;
    *core = false;
    h->biWidth = static_cast<int32_t>(GetLe32(b + 4));
    h->biHeight = static_cast<int32_t>(GetLe32(b + 8));
    h->biPlanes = GetLe16(b + 12);
    h->biBitCount = GetLe16(b + 14);
    h->biCompression = GetLe32(b + 16);
    h->biSizeImage = GetLe32(b + 20);
    h->biXPelsPerMeter = static_cast<int32_t>(GetLe32(b + 24));
    h->biYPelsPerMeter = static_cast<int32_t>(GetLe32(b + 28));
    h->biClrUsed = GetLe32(b + 32);
    h->biClrImportant = GetLe32(b + 36);
  } else {
    // Any other header size is refused, and the caller reports it as unreadable.
    return false;
  }
  h->biSize = 40;
  return true;
}

}  // namespace

// Reads from the file's current position. A leading 'BM' file header is optional, so a bare DIB is
// taken too. On success the block holds the header and the full palette, and the file has been
// moved to the first row.
HMEMBLOCK ReadBmpHeadersWithCode(std::FILE* file, int* code) {
  *code = 0;
  if (file == nullptr) return Fail(code, kRead);
  // Kept so that a missing file header can be rewound over, and because offBits counts from the
  // file header's start.
  const long start = std::ftell(file);
  if (start < 0) return Fail(code, kRead);
  uint8_t fileHeader[14];
  uint32_t offBits = 0;
  const size_t got = std::fread(fileHeader, 1, sizeof fileHeader, file);
  if (got >= 2 && fileHeader[0] == 'B' && fileHeader[1] == 'M') {
    if (got != sizeof fileHeader) return Fail(code, kRead);
    offBits = GetLe32(fileHeader + 10);
  } else if (std::fseek(file, start, SEEK_SET) != 0) {
    return Fail(code, kRead);
  }

  BITMAPINFOHEADER h;
  bool core = false;
  if (!ReadInfoHeader(file, &h, &core)) return Fail(code, kRead);
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return Fail(code, kUnsupported);
  }
  // Compressed rows (RLE, bit fields) and top-down files are not taken.
  if (h.biCompression != BI_RGB || h.biHeight < 0) return Fail(code, kUnsupported);
  if (h.biWidth <= 0 || h.biHeight == 0) return Fail(code, kRead);
  // Example: width 1000 at 24 bits gives (24000 + 31) / 32 × 4 = 3000 bytes.
  const int64_t stride = DibStride(h.biWidth, h.biBitCount);
  // A row longer than any image refuses the file before the rows' total can overflow.
  if (stride > kMaxImageBytes) return Fail(code, kUnsupported);
  const int64_t rows = stride * h.biHeight;
  const int32_t entries = DibPaletteEntries(&h);
  if (!PositiveSize(rows) || !PositiveSize(kDibHeaderBytes + 4 * entries + rows))
    return Fail(code, kUnsupported);
  // A stated image size smaller than the rows is malformed. A larger one is accepted and replaced
  // by the exact size, which the row read then uses.
  if (h.biSizeImage != 0 && h.biSizeImage < rows) return Fail(code, kRead);
  h.biSizeImage = static_cast<uint32_t>(rows);

  // The file's palette: biClrUsed entries where the file gives them.
  uint32_t fileEntries = static_cast<uint32_t>(entries);
  if (!core && h.biClrUsed != 0) {
    // More colours than the bit count allows is malformed. Fewer means only that many entries are
    // read from the file.
    if (entries > 0 && h.biClrUsed > static_cast<uint32_t>(entries)) return Fail(code, kRead);
    fileEntries = h.biClrUsed;
  }
  h.biClrUsed = static_cast<uint32_t>(entries);

  HMEMBLOCK block = MemAlloc(static_cast<size_t>(kDibHeaderBytes + 4 * entries));
  if (block == nullptr) return Fail(code, kMemory);
  auto* base = static_cast<uint8_t*>(MemLock(block));
  std::memcpy(base, &h, sizeof h);
  bool ok = true;
  if (entries > 0) {
    auto* palette = reinterpret_cast<RGBQUAD*>(base + kDibHeaderBytes);
    // Core entries are three bytes (blue, green, red). Info entries add a fourth, reserved byte,
    // which is stored as 0 for core files.
    const size_t entryBytes = core ? 3 : 4;
    uint8_t entry[4] = {};
    for (uint32_t i = 0; ok && i < fileEntries; ++i) {
      ok = ReadExactly(file, entry, entryBytes);
      palette[i] = RGBQUAD{entry[0], entry[1], entry[2], core ? uint8_t{0} : entry[3]};
    }
  } else if (fileEntries > 0 && offBits == 0) {
    // A colour table ahead of true-colour rows in a bare DIB.
    ok = std::fseek(file, static_cast<long>(4 * static_cast<int64_t>(fileEntries)), SEEK_CUR) == 0;
  }
  // With a file header, offBits counted from its start puts the file at the first row, past any
  // gap or colour table.
  if (ok && offBits != 0) ok = std::fseek(file, start + static_cast<long>(offBits), SEEK_SET) == 0;
  MemUnlock(block);
  // Any read or seek failure frees the block, so a partly read palette is never returned.
  if (!ok) {
    MemFree(block);
    return Fail(code, kRead);
  }
  return block;
}

bool RowsInFile(std::FILE* file, int64_t bytes) {
  struct stat st {};
  const long at = std::ftell(file);
  // Without a known length the check passes: no position, fstat failing, or not a regular file.
  // Example: a 1000-byte file at position 54 holds 946 bytes, so a claim of 3000 is refused.
  if (at < 0 || ::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  return st.st_size - at >= bytes;
}

bool ReadRowsBottomUp(std::FILE* file, uint8_t* top, int64_t stride, int32_t height) {
  // Reads with preadv at explicit offsets starting from the FILE's logical position, so neither
  // the FILE's buffer nor its position is moved.
  const long start = std::ftell(file);
  if (start < 0 || stride <= 0) return false;
  const int fd = ::fileno(file);
  off_t offset = start;
  // Each read fills a run of rows, the file's row order turned in its list.
  constexpr int kRun = 256;
  iovec rows[kRun];
  int32_t done = 0;    // file rows read whole
  int64_t partial = 0; // bytes of the next file row already read
  while (done < height) {
    int n = 0;
    for (int32_t r = done; r < height && n < kRun; ++r, ++n) {
      const int64_t skip = n == 0 ? partial : 0;
      // File row r lands in row height − 1 − r: with height 3, the first file row becomes row 2.
      rows[n].iov_base = top + (height - 1 - static_cast<int64_t>(r)) * stride + skip;
      rows[n].iov_len = static_cast<size_t>(stride - skip);
    }
    const ssize_t got = ::preadv(fd, rows, n, offset);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes means the file ended before every row was read.
    if (got <= 0) return false;
    offset += got;
    const int64_t bytes = partial + got;
    // Example: stride 3000, with 1000 bytes already in the current row and 8000 more read. The
    // 9000 bytes finish 3 rows and leave no partial row.
    done += static_cast<int32_t>(bytes / stride);
    partial = bytes % stride;
  }
  return true;
}

HMEMBLOCK LoadBmpFileWithCode(const char* path, int* code) {
  *code = 0;
  if (path == nullptr) return Fail(code, kRead);
  // A pipe or a device would block the reader: only regular files are read.
  std::FILE* file = FopenRegularFileForRead(path);
  if (file == nullptr) return Fail(code, kRead);
  HMEMBLOCK block = ReadBmpHeadersWithCode(file, code);
  if (block != nullptr) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, MemLock(block), sizeof h);
    MemUnlock(block);
    const size_t headBytes = static_cast<size_t>(kDibHeaderBytes + DibPaletteBytes(&h));
    if (!RowsInFile(file, h.biSizeImage)) {
      *code = kRead;
    } else if (MemReAlloc(block, headBytes + h.biSizeImage) == nullptr) {
      *code = kMemory;
    } else {
      auto* base = static_cast<uint8_t*>(MemLock(block));
      // The rows keep the file's bottom-up order, so the block is a packed DIB in the file's
      // layout.
      if (!ReadExactly(file, base + headBytes, h.biSizeImage)) *code = kRead;
      MemUnlock(block);
    }
    // On any failure the block is freed, and the code set above is what the caller sees.
    if (*code != 0) block = MemFree(block);
  }
  std::fclose(file);
  return block;
}

}  // namespace mvimage

HMEMBLOCK ReadBmpHeaders(std::FILE* file) {
  int code = 0;
  return mvimage::ReadBmpHeadersWithCode(file, &code);
}

HMEMBLOCK LoadBmpFile(const char* path) {
  int code = 0;
  return mvimage::LoadBmpFileWithCode(path, &code);
}
