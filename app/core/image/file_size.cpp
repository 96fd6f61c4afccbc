// Size of a file for the file-description dialog and the parameter store.
#include "mvimage/mvimage.h"
#include "mvplatform/fileio.h"

int64_t GetFileSizeOf(const char* path) {
  const int64_t size = GetFileSize64(path);
  if (size < 0) return 0;                // no path or no such file
  if (size >= (int64_t{1} << 32)) return -1;
  return size;
}
