// Whole-file writes through a temporary file and a rename.
#include "mvplatform/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

int64_t GetFileSize64(const char* path) {
  if (path == nullptr) return -1;
  struct stat st {};
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

int OpenRegularFileForRead(const char* path) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return -1;
  }
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for good.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::FILE* FopenRegularFileForRead(const char* path) {
  const int fd = OpenRegularFileForRead(path);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

namespace {
std::atomic<unsigned> g_tempCounter{0};
std::atomic<FileWriteFailHook> g_failHook{nullptr};

// True when the test hook turns the step down; errno then says why.
bool refused(FileWriteStep step) {
  FileWriteFailHook hook = g_failHook.load();
  if (hook == nullptr || hook(step) == 0) return false;
  errno = ENOSPC;
  return true;
}

bool writeAll(int fd, const char* data, size_t bytes) {
  while (bytes > 0) {
    if (refused(FILE_STEP_WRITE)) return false;
    ssize_t n = ::write(fd, data, bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

int WriteFileAtomic(const char* path, const void* data, size_t bytes) {
  if (path == nullptr || *path == '\0' || (data == nullptr && bytes != 0)) return -1;
  std::string temp = std::string(path) + ".tmp" + std::to_string(::getpid()) + "-" +
                     std::to_string(g_tempCounter.fetch_add(1));
  errno = 0;
  if (refused(FILE_STEP_CREATE)) return -1;
  // 0666 lets the umask decide, as for a file created in place.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat old {};
  if (::stat(path, &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  bool ok = writeAll(fd, static_cast<const char*>(data), bytes) && !refused(FILE_STEP_SYNC) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && !refused(FILE_STEP_RENAME) && ::rename(temp.c_str(), path) == 0) return 0;
  const int error = errno;  // why it failed, not what the clean-up says
  ::unlink(temp.c_str());
  errno = error;
  return -1;
}

void FileSetWriteFailHook(FileWriteFailHook hook) { g_failHook.store(hook); }
