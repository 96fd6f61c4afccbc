/*
 * Opens regular files for positioned reads with pread, checking every range against the size taken
 * at open.
 */
#include "tifffile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "mvplatform/fileio.h"

namespace zrtiff {

bool OpenForReading(const char* path, TiffFile* file) {
  *file = TiffFile{};
  if (path == nullptr) return false;
  int fd = OpenRegularFileForRead(path);  // a pipe or a device would block
  if (fd < 0) return false;
  struct stat st;
  // Anything that is not a regular file is refused, and its descriptor is closed so nothing leaks.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  file->fd = fd;
  file->size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool ReadAt(const TiffFile& file, uint64_t pos, void* buffer, size_t n) {
  if (!InFile(file, pos, n)) return false;
  auto* out = static_cast<uint8_t*>(buffer);
  // pread may return fewer bytes than asked. The loop continues, retries on EINTR, and fails on
  // end of file or an error.
  while (n > 0) {
    ssize_t got = pread(file.fd, out, n, static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    pos += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

void CloseFile(TiffFile* file) {
  if (file->fd >= 0) close(file->fd);
  *file = TiffFile{};
}

}  // namespace zrtiff
