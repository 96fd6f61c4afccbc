// A file opened for positioned reading, with its size known up front so that
// every offset taken from the file can be checked before it is used.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zrtiff {

struct TiffFile {
  int fd = -1;
  uint64_t size = 0;
};

bool OpenForReading(const char* path, TiffFile* file);
// Whether bytes bytes from pos lie inside the file; 64-bit, so no count or
// offset taken from the file can wrap.
inline bool InFile(const TiffFile& file, uint64_t pos, uint64_t bytes) {
  return pos <= file.size && bytes <= file.size - pos;
}
// Reads exactly n bytes at pos; false on a short read or an error.
bool ReadAt(const TiffFile& file, uint64_t pos, void* buffer, size_t n);
void CloseFile(TiffFile* file);

}  // namespace zrtiff
