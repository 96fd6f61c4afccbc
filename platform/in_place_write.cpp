// Writing the old file itself, once the disk holds every block the new
// content needs.
#include "in_place_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "write_steps.h"

namespace mvsave {
namespace {
constexpr size_t kPieceBytes = 1 << 20;
constexpr size_t kZeroBytes = 64 * 1024;

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file has the access and modification times `times`.
bool HasTimes(const struct stat& st, const struct timespec times[2]) {
  return SameTime(st.st_atim, times[0]) && SameTime(st.st_mtim, times[1]);
}

// A range of the file that reads as zeros and holds no blocks of its own:
// writing over it takes new blocks.
struct Hole {
  off_t begin;
  off_t end;
};

// The holes of [0, end), as far as the file system tells them; one that
// cannot tell them shows the file as data throughout. A range is taken for
// a hole only where the file system says so, since zeros go over it.
std::vector<Hole> HolesBelow(int fd, off_t end) {
  std::vector<Hole> holes;
  for (off_t at = 0; at < end;) {
    const off_t hole = ::lseek(fd, at, SEEK_HOLE);
    if (hole < 0 || hole >= end) break;
    const off_t data = ::lseek(fd, hole, SEEK_DATA);
    if (data < 0 && errno != ENXIO) break;
    at = data < 0 ? end : std::min(data, end);  // ENXIO: no data after it
    holes.push_back({hole, at});
  }
  return holes;
}

// Zeros over `holes`: the file reads as it did, and the blocks are its own.
bool FillHoles(int fd, const std::vector<Hole>& holes) {
  static const char zeros[kZeroBytes] = {};
  for (const Hole& hole : holes)
    for (off_t at = hole.begin; at < hole.end;) {
      const auto n = static_cast<size_t>(std::min<off_t>(hole.end - at, kZeroBytes));
      if (!WriteAll(fd, zeros, n, at)) return false;
      at += static_cast<off_t>(n);
    }
  return true;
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

// All the blocks [0, bytes) needs, in the holes and past the end, without
// growing the file.
Reservation Reserve(int fd, size_t bytes) {
  if (StepRefused(FILE_STEP_ALLOCATE)) return Reservation::NotOnThisFileSystem;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) return Reservation::Had;
  return errno == EOPNOTSUPP || errno == ENOSYS ? Reservation::NotOnThisFileSystem : Reservation::Failed;
}

// Gives the file the length `size` where it has another. A file system
// that cannot cut a file is no failure where the length is already right.
bool CutTo(int fd, off_t size) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size == size) return true;
  return !StepRefused(FILE_STEP_TRUNCATE) && ::ftruncate(fd, size) == 0;
}

// One commit: what the file was when it began, and how far it got.
class Commit {
 public:
  Commit(int fd, const std::string& path, const HeldBytes& content) : fd_(fd), path_(path), content_(content) {}
  InPlaceResult run();

 private:
  bool makeRoom();
  bool putBack();
  void putTimesBack();
  InPlaceResult refuse() { return putBack() ? InPlaceResult::Refused : InPlaceResult::Incomplete; }

  int fd_;
  const std::string& path_;
  const HeldBytes& content_;
  off_t oldSize_ = 0;
  blkcnt_t oldBlocks_ = 0;
  struct timespec times_[2] {};  // accessed, modified
  std::vector<Hole> holes_;  // in the part of the old length that the new content covers
  size_t inPlace_ = 0;       // the bytes still to write, from the start on
};

// Makes sure the disk holds every block the new content needs. Where the
// file system cannot reserve blocks, the holes the new content covers are
// filled with zeros and the part of the content past the old end is
// written, then flushed to the disk (some file systems tell of a full disk
// only then); inPlace_ is then the part left to write over the old bytes.
// Rewriting blocks the file already holds takes no new ones.
bool Commit::makeRoom() {
  const size_t bytes = content_.size();
  inPlace_ = bytes;
  if (bytes == 0) return true;
  if (StepRefused(FILE_STEP_RESERVE)) return false;
  // A size this process may not give a file would only be met halfway.
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes > limit.rlim_cur) {
    errno = EFBIG;
    return false;
  }
  // Before the file system is asked for anything: a file system that fails
  // a reservation may keep blocks of it, or move the file's time.
  if (SurelyShort(fd_, bytes)) return false;
  const auto oldSize = static_cast<size_t>(oldSize_);
  holes_ = HolesBelow(fd_, static_cast<off_t>(std::min(bytes, oldSize)));
  switch (Reserve(fd_, bytes)) {
    case Reservation::Had: return true;
    case Reservation::Failed: return false;
    case Reservation::NotOnThisFileSystem: break;
  }
  const bool tail = bytes > oldSize;
  if (holes_.empty() && !tail) return true;
  size_t reached = 0;
  if (!FillHoles(fd_, holes_) || (tail && !content_.writeTo(fd_, oldSize, bytes, oldSize_, &reached)) ||
      StepRefused(FILE_STEP_SYNC) || ::fsync(fd_) != 0)
    return false;
  inPlace_ = std::min(bytes, oldSize);
  return true;
}

// Sets the access and modification times back to those before the commit
// and reads them back. Both go in each request: some FUSE file systems drop
// a request that sets one time alone, and some report a request done that
// changed nothing; a request that did not take is sent once more through
// the path, where it still names this file. Where the times still differ
// (a user who may write the file but does not own it may not set them) the
// file keeps them: its bytes and length are as they were all the same.
void Commit::putTimesBack() {
  struct stat now {};
  if (::fstat(fd_, &now) != 0 || HasTimes(now, times_)) return;
  (void)SetFileTimes(fd_, nullptr, times_);
  if (::fstat(fd_, &now) != 0 || HasTimes(now, times_)) return;
  struct stat named {};
  if (::stat(path_.c_str(), &named) == 0 && named.st_dev == now.st_dev && named.st_ino == now.st_ino)
    (void)SetFileTimes(-1, path_.c_str(), times_);
}

// Gives back what a refused commit took: blocks reserved or made in the
// holes (where the file system can punch them out again), a tail written or
// blocks reserved past the old end, and the access and modification times,
// where this user may set them. False where the file keeps another length:
// it is left changed. Keeps errno.
bool Commit::putBack() {
  const int error = errno;
  struct stat now {};
  if (::fstat(fd_, &now) == 0 && now.st_blocks > oldBlocks_)
    for (const Hole& hole : holes_)
      (void)::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, hole.begin, hole.end - hole.begin);
  // A cut to the old length also frees what was reserved past it.
  if (::fstat(fd_, &now) == 0 && (now.st_size != oldSize_ || now.st_blocks > oldBlocks_) &&
      !StepRefused(FILE_STEP_TRUNCATE))
    (void)::ftruncate(fd_, oldSize_);
  const bool whole = ::fstat(fd_, &now) == 0 && now.st_size == oldSize_;
  if (whole) putTimesBack();
  errno = error;
  return whole;
}

InPlaceResult Commit::run() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return InPlaceResult::Refused;
  oldSize_ = st.st_size;
  oldBlocks_ = st.st_blocks;
  times_[0] = st.st_atim;
  times_[1] = st.st_mtim;
  if (!makeRoom()) return refuse();
  // The point of no return is the first byte written over an old one: a
  // failure before it is still a refusal.
  size_t reached = 0;
  const bool written = content_.writeTo(fd_, 0, inPlace_, oldSize_, &reached);
  bool changed = std::min(static_cast<off_t>(reached), oldSize_) > 0;
  const auto size = static_cast<off_t>(content_.size());
  if (!written || !CutTo(fd_, size)) return changed ? InPlaceResult::Incomplete : refuse();
  changed = changed || size < oldSize_;
  if (StepRefused(FILE_STEP_SYNC) || ::fsync(fd_) != 0) return changed ? InPlaceResult::Incomplete : refuse();
  return InPlaceResult::Written;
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

bool HeldBytes::writeTo(int fd, size_t begin, size_t end, off_t oldEnd, size_t* reached) const {
  end = std::min(end, size_);
  *reached = begin;
  while (begin < end) {
    const size_t at = begin % kPieceBytes;
    const size_t n = std::min(end - begin, kPieceBytes - at);
    const FileWriteStep step = static_cast<off_t>(begin) < oldEnd ? FILE_STEP_OVERWRITE : FILE_STEP_WRITE;
    size_t done = 0;
    const bool ok = WriteAll(fd, pieces_[begin / kPieceBytes].get() + at, n, static_cast<off_t>(begin), step, &done);
    *reached = begin + done;
    if (!ok) return false;
    begin += n;
  }
  return true;
}

InPlaceResult CommitInPlace(int fd, const std::string& path, const HeldBytes& content) {
  return Commit(fd, path, content).run();
}

}  // namespace mvsave
