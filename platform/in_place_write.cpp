// Writing the old file itself, once the disk has room for the new content.
#include "in_place_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "write_steps.h"

namespace mvsave {
namespace {
constexpr size_t kPieceBytes = 1 << 20;

// What the file was when the commit began.
struct Before {
  off_t size = 0;
  blkcnt_t blocks = 0;
  struct timespec modified {};
};

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Gives back what a refused commit added: blocks reserved past the end, a
// tail written past it. Only a file that grew is cut, since a cut always
// moves the modification time; where the time moved all the same, it is
// put back, where this user may set it. Keeps errno.
void PutBack(int fd, const Before& before) {
  const int error = errno;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && (now.st_size != before.size || now.st_blocks > before.blocks)) {
    (void)::ftruncate(fd, before.size);
  }
  if (::fstat(fd, &now) == 0 && !SameTime(now.st_mtim, before.modified)) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, before.modified};
    (void)::futimens(fd, times);
  }
  errno = error;
}

// Whether the free space is sure to fall short of what the file needs
// beyond the blocks it holds. Only a sure shortfall counts: the blocks a
// file system needs for itself come on top, so enough here can still fail.
bool SurelyShort(int fd, size_t bytes) {
  struct stat st {};
  struct statvfs fs {};
  if (::fstat(fd, &st) != 0 || ::fstatvfs(fd, &fs) != 0) return false;
  const unsigned long long held = static_cast<unsigned long long>(st.st_blocks) * 512;
  const unsigned long long free = (::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) * fs.f_frsize;
  if (bytes <= held || free >= bytes - held) return false;
  errno = ENOSPC;
  return true;
}

enum class Reservation { Had, NotOnThisFileSystem, Failed };

// All the blocks [0, bytes) needs, past the end without growing the file.
Reservation Reserve(int fd, size_t bytes) {
  if (StepRefused(FILE_STEP_ALLOCATE)) return Reservation::NotOnThisFileSystem;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) return Reservation::Had;
  return errno == EOPNOTSUPP || errno == ENOSYS ? Reservation::NotOnThisFileSystem : Reservation::Failed;
}

// Makes sure the disk holds every block the new content needs. Where the
// file system cannot reserve blocks, the part of the content past the old
// end is written first and flushed to the disk (some file systems tell of a
// full disk only then); *inPlace is then what is left to write over the old
// bytes. Rewriting blocks the file already holds takes no new ones.
bool MakeRoom(int fd, const HeldBytes& content, const Before& before, size_t* inPlace) {
  const size_t bytes = content.size();
  *inPlace = bytes;
  if (bytes == 0) return true;
  if (StepRefused(FILE_STEP_RESERVE)) return false;
  // A size this process may not give a file would only be met halfway.
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes > limit.rlim_cur) {
    errno = EFBIG;
    return false;
  }
  switch (Reserve(fd, bytes)) {
    case Reservation::Had: return true;
    case Reservation::Failed: return false;
    case Reservation::NotOnThisFileSystem: break;
  }
  const auto oldSize = static_cast<size_t>(before.size);
  if (bytes <= oldSize) return true;
  if (SurelyShort(fd, bytes)) return false;
  if (!content.writeTo(fd, oldSize, bytes) || StepRefused(FILE_STEP_SYNC) || ::fsync(fd) != 0) return false;
  *inPlace = oldSize;
  return true;
}
}  // namespace

void HeldBytes::append(const char* data, size_t bytes) {
  while (bytes > 0) {
    const size_t at = size_ % kPieceBytes;
    if (at == 0) pieces_.emplace_back(new char[kPieceBytes]);
    const size_t n = std::min(bytes, kPieceBytes - at);
    std::memcpy(pieces_.back().get() + at, data, n);
    size_ += n;
    data += n;
    bytes -= n;
  }
}

bool HeldBytes::writeTo(int fd, size_t begin, size_t end) const {
  end = std::min(end, size_);
  while (begin < end) {
    const size_t at = begin % kPieceBytes;
    const size_t n = std::min(end - begin, kPieceBytes - at);
    if (!WriteAll(fd, pieces_[begin / kPieceBytes].get() + at, n, static_cast<off_t>(begin))) return false;
    begin += n;
  }
  return true;
}

InPlaceResult CommitInPlace(int fd, const HeldBytes& content) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return InPlaceResult::Refused;
  const Before before{st.st_size, st.st_blocks, st.st_mtim};
  size_t inPlace = 0;
  if (!MakeRoom(fd, content, before, &inPlace)) {
    PutBack(fd, before);
    return InPlaceResult::Refused;
  }
  // The point of no return: the old bytes go.
  const bool written = content.writeTo(fd, 0, inPlace) &&
                       ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && !StepRefused(FILE_STEP_SYNC) &&
                       ::fsync(fd) == 0;
  return written ? InPlaceResult::Written : InPlaceResult::Incomplete;
}

}  // namespace mvsave
