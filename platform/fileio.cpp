// Sizes in 64 bits, reads that never block on what is not a regular file,
// and whole-file saves in one call.
#include "mvplatform/fileio.h"

#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// -1 also for a directory, FIFO or other non-regular file.
int64_t GetFileSize64(const char* path) {
  if (path == nullptr) return -1;
  struct stat st {};
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

// The caller's `st` holds the file's status on success; a directory fails with EISDIR, any other
// non-regular file with EINVAL.
int mvplatform::OpenRegularFile(const char* path, int access, struct stat* st) {
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for good.
  const int fd = ::open(path, access | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    const int error = S_ISDIR(st->st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Blocking mode comes back once the file is known to be regular, so later reads behave normally.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int OpenRegularFileForRead(const char* path) {
  // A null or empty path fails as a missing file would.
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return -1;
  }
  struct stat st {};
  return mvplatform::OpenRegularFile(path, O_RDONLY, &st);
}

std::FILE* FopenRegularFileForRead(const char* path) {
  const int fd = OpenRegularFileForRead(path);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  // On failure the descriptor is closed here, since no stream owns it.
  if (file == nullptr) ::close(fd);
  return file;
}

// Returns 0 at end of file or once `limit` bytes are read, -1 when the open fails, -2 on a read
// error; errno survives the close. With a limit of 100000, reads ask for 65536 and then 34464.
int ReadRegularFile(const char* path, size_t limit, std::string* out) {
  out->clear();
  const int fd = OpenRegularFileForRead(path);
  if (fd < 0) return -1;
  char buffer[65536];
  int rc = 0;
  while (out->size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - out->size()));
    if (n > 0) {
      out->append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      rc = -2;
      break;
    }
  }
  const int error = errno;
  ::close(fd);
  errno = error;
  return rc;
}

bool FileHolds(const char* path, const void* data, size_t bytes) {
  std::string onDisk;
  // Reading one byte past `bytes` catches a longer file: with `bytes` 10, an 11-byte file reads 11
  // and differs.
  return ReadRegularFile(path, bytes + 1, &onDisk) == 0 && onDisk.size() == bytes &&
         std::memcmp(onDisk.data(), data, bytes) == 0;
}

int WriteFileAtomic(const char* path, const void* data, size_t bytes) {
  // Null data passes only with zero bytes.
  if (path == nullptr || *path == '\0' || (data == nullptr && bytes != 0)) return -1;
  AtomicFile* file = AtomicFileBegin(path);
  if (file == nullptr) return -1;
  if (AtomicFileWrite(file, data, bytes) != 0) {
    AtomicFileAbandon(file);
    return -1;
  }
  return AtomicFileCommit(file) == 0 ? 0 : -1;
}

