// Whole-file writes through a temporary file and a rename; reads that
// never block on what is not a regular file.
#include "mvplatform/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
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

namespace {
std::atomic<unsigned> g_tempCounter{0};
std::atomic<FileWriteFailHook> g_failHook{nullptr};

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit
constexpr int kMaxNameTries = 100;
constexpr size_t kBufferBytes = 64 * 1024;
constexpr mode_t kNewFileMode = 0666;  // the umask decides, as for a file created in place

// True when the test hook turns the step down; errno then says why.
bool refused(FileWriteStep step) {
  FileWriteFailHook hook = g_failHook.load();
  if (hook == nullptr || hook(step) == 0) return false;
  errno = step == FILE_STEP_UNNAMED ? EOPNOTSUPP : ENOSPC;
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

// The file that writing to `path` would write: the end of its chain of
// symbolic links, which need not exist yet.
bool resolveTarget(const std::string& path, std::string* target) {
  std::string p = path;
  std::string link;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 && errno != ENOENT) return false;
    if (!S_ISLNK(st.st_mode)) {  // a file, or nothing yet
      *target = std::move(p);
      return true;
    }
    link.assign(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n <= 0) return false;
    if (static_cast<size_t>(n) >= link.size()) continue;  // the link changed: read it again
    link.resize(static_cast<size_t>(n));
    if (link[0] == '/') {
      p = link;
    } else {
      // Relative to the folder that holds the link.
      const size_t slash = p.rfind('/');
      p = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + link;
    }
  }
  errno = ELOOP;
  return false;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string procPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Calls `make` with fresh names beside `target` until one is not taken yet.
// *name keeps the name made, and is empty when none was, so that a name of
// someone else's is never deleted.
template <typename Make>
bool makeFreshName(const std::string& target, std::string* name, Make make) {
  for (int attempt = 0;; ++attempt) {
    *name = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter.fetch_add(1));
    if (make(name->c_str())) return true;
    if (errno != EEXIST || attempt >= kMaxNameTries) {
      name->clear();
      return false;
    }
  }
}
}  // namespace

struct AtomicFile {
  int fd = -1;
  bool failed = false;
  // Made without a name (O_TMPFILE): a process that dies while writing
  // leaves nothing behind. It takes a name only once complete.
  bool unnamed = false;
  std::string target;
  std::string temp;  // the temporary file's name; empty while it has none
  std::unique_ptr<char[]> buffer;
  size_t buffered = 0;

  bool flush() {
    if (failed) return false;
    failed = !writeAll(fd, buffer.get(), buffered);
    buffered = 0;
    return !failed;
  }
  // Closes and deletes the temporary file, keeping errno.
  void discard() {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    errno = error;
  }

  // A file without a name in the target's folder, where the file system
  // makes such files and /proc is there to give it its name at the end.
  // On any failure here a named file is tried, which tells its own error.
  bool openUnnamed() {
    if (refused(FILE_STEP_UNNAMED)) return false;
    const int made = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (made < 0) return false;
    struct stat own {};
    struct stat seen {};
    if (::fstat(made, &own) != 0 || ::stat(procPathOf(made).c_str(), &seen) != 0 || own.st_dev != seen.st_dev ||
        own.st_ino != seen.st_ino) {
      ::close(made);
      return false;
    }
    fd = made;
    unnamed = true;
    return true;
  }
  bool openNamed() {
    if (refused(FILE_STEP_CREATE)) return false;
    return makeFreshName(target, &temp, [this](const char* name) {
      fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      return fd >= 0;
    });
  }
  // Names the complete unnamed file beside the target, for the rename:
  // link() cannot take the target's own name while the old file holds it.
  bool linkUnnamed() {
    try {
      const std::string self = procPathOf(fd);
      return makeFreshName(target, &temp, [&self](const char* name) {
        return !refused(FILE_STEP_LINK) && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
      });
    } catch (const std::bad_alloc&) {
      temp.clear();
      errno = ENOMEM;
      return false;
    }
  }
};

AtomicFile* AtomicFileBegin(const char* path) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return nullptr;
  }
  std::unique_ptr<AtomicFile> file(new (std::nothrow) AtomicFile);
  if (file == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  try {
    errno = 0;
    if (!resolveTarget(path, &file->target)) return nullptr;
    // The file as it is now: only a regular file that this user may write
    // is replaced, as opening it for writing would allow.
    struct stat old {};
    const bool exists = ::stat(file->target.c_str(), &old) == 0;
    if (exists) {
      if (!S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return nullptr;
      }
      if (::faccessat(AT_FDCWD, file->target.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
    }
    file->buffer.reset(new char[kBufferBytes]);
    if (!file->openUnnamed() && !file->openNamed()) return nullptr;
    if (exists) {
      // The owner first: a change of owner clears the set-id bits.
      if (::fchown(file->fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(file->fd, static_cast<uid_t>(-1), old.st_gid);
      (void)::fchmod(file->fd, old.st_mode & 07777);
    }
    errno = 0;
    return file.release();
  } catch (const std::bad_alloc&) {
    if (file->fd >= 0) file->discard();
    errno = ENOMEM;
    return nullptr;
  }
}

int AtomicFileWrite(AtomicFile* file, const void* data, size_t bytes) {
  if (file == nullptr || (data == nullptr && bytes != 0)) {
    errno = EINVAL;
    return -1;
  }
  if (file->failed) {
    errno = EIO;
    return -1;
  }
  if (bytes == 0) return 0;  // an empty file: nothing to copy
  const char* p = static_cast<const char*>(data);
  if (file->buffered + bytes <= kBufferBytes) {
    std::memcpy(file->buffer.get() + file->buffered, p, bytes);
    file->buffered += bytes;
    return 0;
  }
  // Large pieces go straight to the disk, after what waits before them.
  if (!file->flush()) return -1;
  if (bytes < kBufferBytes) {
    std::memcpy(file->buffer.get(), p, bytes);
    file->buffered = bytes;
    return 0;
  }
  file->failed = !writeAll(file->fd, p, bytes);
  return file->failed ? -1 : 0;
}

int AtomicFileFlush(AtomicFile* file) {
  if (file == nullptr) {
    errno = EINVAL;
    return -1;
  }
  return file->flush() ? 0 : -1;
}

int AtomicFileCommit(AtomicFile* file) {
  if (file == nullptr) {
    errno = EINVAL;
    return -1;
  }
  std::unique_ptr<AtomicFile> owned(file);
  bool ok = file->flush() && !refused(FILE_STEP_SYNC) && ::fsync(file->fd) == 0;
  if (ok && file->unnamed && !file->linkUnnamed()) {
    file->discard();
    return -2;
  }
  if (ok) {
    ok = ::close(file->fd) == 0;
    file->fd = -1;
  }
  if (!ok) {
    file->discard();
    return -1;
  }
  if (refused(FILE_STEP_RENAME) || ::rename(file->temp.c_str(), file->target.c_str()) != 0) {
    file->discard();
    return -2;
  }
  return 0;
}

void AtomicFileAbandon(AtomicFile* file) {
  if (file == nullptr) return;
  file->discard();
  delete file;
}

int WriteFileAtomic(const char* path, const void* data, size_t bytes) {
  if (path == nullptr || *path == '\0' || (data == nullptr && bytes != 0)) return -1;
  AtomicFile* file = AtomicFileBegin(path);
  if (file == nullptr) return -1;
  if (AtomicFileWrite(file, data, bytes) != 0) {
    AtomicFileAbandon(file);
    return -1;
  }
  return AtomicFileCommit(file) == 0 ? 0 : -1;
}

void FileSetWriteFailHook(FileWriteFailHook hook) { g_failHook.store(hook); }
