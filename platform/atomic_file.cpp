// Saves of whole files. Where a new file can stand in for the old one (no
// other name for it, the same owner, group, mode and attributes, a folder
// we may write), the new content goes to a file of its own that replaces
// the old one by a rename once complete, so the old file is whole until
// then. Everywhere else the old file itself is written, as opening it for
// writing would: the content is held until complete, and the disk holds
// the space it needs before the first byte of the old file changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "mvplatform/fileio.h"
#include "in_place_write.h"
#include "regular_file.h"
#include "save_target.h"
#include "write_steps.h"

namespace {
using mvsave::StepRefused;
using mvsave::WriteAll;

constexpr int kMaxNameTries = 100;
constexpr size_t kBufferBytes = 64 * 1024;
constexpr mode_t kNewFileMode = 0666;  // the umask decides, as for a file created in place

std::string procPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Errors of making a file in a folder that say the folder is not ours to
// change, rather than that the disk failed: the old file may still be ours
// to write.
bool folderRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Calls `make` with fresh names beside `target` until one is not taken yet.
// *name keeps the name made, and is empty when none was, so that a name of
// someone else's is never deleted.
template <typename Make>
bool makeFreshName(const std::string& target, std::string* name, Make make) {
  for (int attempt = 0;; ++attempt) {
    *name = mvsave::TemporaryNameFor(target);
    if (make(name->c_str())) return true;
    if (errno != EEXIST || attempt >= kMaxNameTries) {
      name->clear();
      return false;
    }
  }
}

}  // namespace

struct AtomicFile {
  // Whether the old file (if any) is replaced by a new one, or written.
  bool inPlace = false;
  int fd = -1;
  bool failed = false;
  std::string target;

  // Replacing: the new file, made without a name (O_TMPFILE) where the file
  // system allows, so that a process that dies while writing leaves nothing
  // behind. It takes a name only once complete.
  bool unnamed = false;
  std::string temp;  // the temporary file's name; empty while it has none
  std::unique_ptr<char[]> buffer;
  size_t buffered = 0;

  // Writing in place: the content until it is complete.
  mvsave::HeldBytes held;

  bool flush() {
    if (failed) return false;
    if (inPlace) return true;  // held until the commit
    failed = !WriteAll(fd, buffer.get(), buffered);
    buffered = 0;
    return !failed;
  }
  // Closes and deletes the temporary file, keeping errno.
  void discard() {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
    errno = error;
  }

  // A file without a name in the target's folder, where the file system
  // makes such files and /proc is there to give it its name at the end.
  // On any failure here a named file is tried, which tells its own error.
  bool openUnnamed() {
    if (StepRefused(FILE_STEP_UNNAMED)) return false;
    const int made = ::open(mvsave::FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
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
    if (StepRefused(FILE_STEP_CREATE)) return false;
    return makeFreshName(target, &temp, [this](const char* name) {
      fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      return fd >= 0;
    });
  }
  // The new file that is to replace `old` (null: there is no old file yet).
  // False with errno where it cannot be made, and with errno 0 where it was
  // made but could not be given the old file's identity.
  bool openReplacement(const struct stat* old) {
    buffer.reset(new char[kBufferBytes]);
    if (!openUnnamed() && !openNamed()) return false;
    if (old != nullptr && !mvsave::TakeIdentity(fd, target, *old)) {
      errno = 0;
      discard();
      unnamed = false;
      return false;
    }
    return true;
  }
  // The old file itself, opened for writing; only a regular file is.
  bool openInPlace() {
    struct stat st {};
    fd = mvplatform::OpenRegularFile(target.c_str(), O_WRONLY | O_NOCTTY, &st);
    if (fd < 0) return false;
    inPlace = true;
    return true;
  }

  // Names the complete unnamed file beside the target, for the rename:
  // link() cannot take the target's own name while the old file holds it.
  bool linkUnnamed() {
    try {
      const std::string self = procPathOf(fd);
      return makeFreshName(target, &temp, [&self](const char* name) {
        return !StepRefused(FILE_STEP_LINK) && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
      });
    } catch (const std::bad_alloc&) {
      temp.clear();
      errno = ENOMEM;
      return false;
    }
  }

  // A refusal leaves the file as it read; anything else that fails left it
  // changed, and is counted.
  int commitInPlace() {
    const mvsave::InPlaceResult result =
        failed ? mvsave::InPlaceResult::Refused : mvsave::CommitInPlace(fd, target, held);
    if (result == mvsave::InPlaceResult::Refused) {
      discard();
      return -1;
    }
    const bool written = result == mvsave::InPlaceResult::Written;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    fd = -1;
    if (written && closed) return 0;
    if (!written) errno = error;  // why the writing failed, not the close
    mvsave::NoteLeftIncomplete();
    return -1;
  }
  int commitReplacement() {
    bool ok = flush() && !StepRefused(FILE_STEP_SYNC) && ::fsync(fd) == 0;
    if (ok && unnamed && !linkUnnamed()) {
      discard();
      return -2;
    }
    if (ok) {
      ok = ::close(fd) == 0;
      fd = -1;
    }
    if (!ok) {
      discard();
      return -1;
    }
    if (StepRefused(FILE_STEP_RENAME) || ::rename(temp.c_str(), target.c_str()) != 0) {
      discard();
      return -2;
    }
    mvsave::SyncFolder(mvsave::FolderOf(target));
    return 0;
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
    if (!mvsave::ResolveWriteTarget(path, &file->target)) return nullptr;
    // The file as it is now: only a regular file that this user may write
    // is written, as opening it for writing would allow.
    struct stat old {};
    const bool exists = ::stat(file->target.c_str(), &old) == 0;
    if (exists) {
      if (!S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return nullptr;
      }
      if (::faccessat(AT_FDCWD, file->target.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
    }
    // A file with other names (hard links) is only ever written in place:
    // a new file would leave the other names on the old content.
    if (!exists || old.st_nlink == 1) {
      if (file->openReplacement(exists ? &old : nullptr)) {
        errno = 0;
        return file.release();
      }
      if (!exists || (errno != 0 && !folderRefused(errno))) return nullptr;
    }
    file->buffer.reset();
    if (!file->openInPlace()) return nullptr;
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
  if (file->inPlace) {
    try {
      file->held.append(p, bytes);
      return 0;
    } catch (const std::bad_alloc&) {
      file->failed = true;
      errno = ENOMEM;
      return -1;
    }
  }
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
  file->failed = !WriteAll(file->fd, p, bytes);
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
  return file->inPlace ? file->commitInPlace() : file->commitReplacement();
}

void AtomicFileAbandon(AtomicFile* file) {
  if (file == nullptr) return;
  file->discard();
  delete file;
}
