// A file with two names is written in place, and the commit tells what
// became of it: saved (the whole new content at its length), refused (it
// reads as it did, at its old length, access and modification times) or left
// incomplete (changed), on a disk that fails some kinds of step every
// time, as a disk failing writes below the old end or a file system that
// cannot cut files does; and an old file with holes gets the blocks of its
// holes before any old byte changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "failure_injection.h"
#include "mvplatform/fileio.h"
#include "reference_tools.h"

namespace {

// Every step of the kinds given fails, each time it is asked.
class FailingKinds {
 public:
  FailingKinds(std::vector<int> kinds, mvtest::Reservations reservations) {
    failing() = 0;
    for (int kind : kinds) failing() |= 1u << kind;
    noReservations() = reservations == mvtest::Reservations::Unavailable;
    FileSetWriteFailHook([](int step) {
      if (step == FILE_STEP_ALLOCATE) return noReservations() ? 1 : 0;
      return step != FILE_STEP_UNNAMED && (failing() >> step & 1u) != 0 ? 1 : 0;
    });
  }
  ~FailingKinds() { FileSetWriteFailHook(nullptr); }
  FailingKinds(const FailingKinds&) = delete;
  FailingKinds& operator=(const FailingKinds&) = delete;

 private:
  static unsigned& failing() { static unsigned kinds = 0; return kinds; }
  static bool& noReservations() { static bool b = false; return b; }
};

enum class Outcome { Saved, Refused, Incomplete };
// What the file reads after: the new or the old content, or one of them
// followed by what lies past its end in the other.
enum class Reads { New, Old, NewThenOldTail, OldThenNewTail };

std::vector<uint8_t> Bytes(size_t n, int seed) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

std::vector<uint8_t> Followed(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
  std::vector<uint8_t> out = first;
  if (second.size() > first.size()) out.insert(out.end(), second.begin() + first.size(), second.end());
  return out;
}

constexpr size_t kOldBytes = 5000;
constexpr size_t kLonger = 9000;
constexpr size_t kShorter = 4000;

TEST(InPlaceCommit, TheOutcomeTellsWhatBecameOfTheFile) {
  using R = mvtest::Reservations;
  struct Case {
    const char* name;
    std::vector<int> failing;
    size_t newBytes;
    R reservations;
    Outcome outcome;
    Reads reads;
  };
  const Case cases[] = {
      {"NothingFails", {}, kLonger, R::Available, Outcome::Saved, Reads::New},
      {"FullDisk", {FILE_STEP_RESERVE}, kLonger, R::Available, Outcome::Refused, Reads::Old},
      // A disk failing every write below the old end: no old byte changed.
      {"WritesOverOldBytesFail", {FILE_STEP_OVERWRITE}, kLonger, R::Available, Outcome::Refused, Reads::Old},
      {"WritesOverOldBytesFail", {FILE_STEP_OVERWRITE}, kLonger, R::Unavailable, Outcome::Refused, Reads::Old},
      {"WritesOverOldBytesFail", {FILE_STEP_OVERWRITE}, kShorter, R::Available, Outcome::Refused, Reads::Old},
      {"WritesOverOldBytesFail", {FILE_STEP_OVERWRITE}, kOldBytes, R::Unavailable, Outcome::Refused, Reads::Old},
      // A file system that cannot cut files: only a file whose length is not
      // right yet needs a cut.
      {"CutsFail", {FILE_STEP_TRUNCATE}, kLonger, R::Available, Outcome::Saved, Reads::New},
      {"CutsFail", {FILE_STEP_TRUNCATE}, kLonger, R::Unavailable, Outcome::Saved, Reads::New},
      {"CutsFail", {FILE_STEP_TRUNCATE}, kOldBytes, R::Available, Outcome::Saved, Reads::New},
      {"CutsFail", {FILE_STEP_TRUNCATE}, kShorter, R::Available, Outcome::Incomplete, Reads::NewThenOldTail},
      {"CutsFail", {FILE_STEP_TRUNCATE}, kShorter, R::Unavailable, Outcome::Incomplete, Reads::NewThenOldTail},
      // Refused, but the tail written past the old end cannot be cut away.
      {"WritesOverOldBytesAndCutsFail", {FILE_STEP_OVERWRITE, FILE_STEP_TRUNCATE}, kLonger, R::Unavailable,
       Outcome::Incomplete, Reads::OldThenNewTail},
      // Refused, the blocks reserved past the end kept: the length is right.
      {"WritesOverOldBytesAndCutsFail", {FILE_STEP_OVERWRITE, FILE_STEP_TRUNCATE}, kLonger, R::Available,
       Outcome::Refused, Reads::Old},
      {"WritesOverOldBytesAndCutsFail", {FILE_STEP_OVERWRITE, FILE_STEP_TRUNCATE}, kShorter, R::Unavailable,
       Outcome::Refused, Reads::Old},
      {"FlushesFail", {FILE_STEP_SYNC}, kLonger, R::Unavailable, Outcome::Refused, Reads::Old},
      {"FlushesFail", {FILE_STEP_SYNC}, kLonger, R::Available, Outcome::Incomplete, Reads::New},
      {"FlushesFail", {FILE_STEP_SYNC}, kShorter, R::Unavailable, Outcome::Incomplete, Reads::New},
      {"FlushesAndCutsFail", {FILE_STEP_SYNC, FILE_STEP_TRUNCATE}, kLonger, R::Unavailable, Outcome::Incomplete,
       Reads::OldThenNewTail},
      {"FlushesAndCutsFail", {FILE_STEP_SYNC, FILE_STEP_TRUNCATE}, kShorter, R::Available, Outcome::Incomplete,
       Reads::NewThenOldTail},
  };
  mvtest::TempDir dir;
  const std::string path = dir.file("one.dat");
  const std::string other = dir.file("two.dat");
  const std::vector<uint8_t> old = Bytes(kOldBytes, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.newBytes) + " bytes" +
                 (c.reservations == R::Available ? ", space reserved" : ", no reservations"));
    const std::vector<uint8_t> content = Bytes(c.newBytes, 2);
    ::unlink(other.c_str());
    mvtest::WriteBytes(path, old);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    mvtest::AgeFile(path);
    const mvtest::FileTimes times = mvtest::TimesOf(path);
    const unsigned incompleteBefore = FileWritesLeftIncomplete();
    int rc = 0;
    {
      const FailingKinds disk(c.failing, c.reservations);
      rc = WriteFileAtomic(path.c_str(), content.data(), content.size());
    }
    const mvtest::FileTimes after = mvtest::TimesOf(path);
    const std::vector<uint8_t> reads[] = {content, old, Followed(content, old), Followed(old, content)};
    EXPECT_EQ(mvtest::ReadBytes(other), reads[static_cast<int>(c.reads)]);
    EXPECT_EQ(mvtest::ReadBytes(path), mvtest::ReadBytes(other)) << "one file, two names";
    EXPECT_EQ(rc, c.outcome == Outcome::Saved ? 0 : -1);
    EXPECT_EQ(FileWritesLeftIncomplete() - incompleteBefore, c.outcome == Outcome::Incomplete ? 1u : 0u);
    if (c.outcome == Outcome::Refused) {
      EXPECT_EQ(after, times) << "a refused save moved the times";
    }
  }
}

// A disk like some FUSE ones moves both times of the file before it refuses
// the save: the refusal sets both back and reads them back, and where they
// did not take (a request dropped) asks once more through the path. Where
// every request is dropped the times stay moved, and the save is still
// told refused, for the reason the write failed.
TEST(InPlaceCommit, ARefusalPutsBothTimesBack) {
  using mvtest::TimeRequests;
  const struct {
    const char* name;
    TimeRequests requests;
    bool putBack;
    int requestsSent;
  } cases[] = {
      {"Taken", TimeRequests::Taken, true, 1},
      {"OneTimeAloneDropped", TimeRequests::OneTimeAloneDropped, true, 1},
      {"FirstDropped", TimeRequests::FirstDropped, true, 2},
      {"AllDropped", TimeRequests::AllDropped, false, 2},
  };
  mvtest::TempDir dir;
  const std::string path = dir.file("one.dat");
  const std::string other = dir.file("two.dat");
  const std::vector<uint8_t> old = Bytes(kOldBytes, 5);
  const std::vector<uint8_t> content = Bytes(kLonger, 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(other.c_str());
    mvtest::WriteBytes(path, old);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ASSERT_TRUE(mvtest::AgeFile(path));
    const mvtest::FileTimes times = mvtest::TimesOf(path);
    const unsigned incompleteBefore = FileWritesLeftIncomplete();
    int rc = 0;
    int error = 0;
    int requests = 0;
    {
      const mvtest::TimesMovingDisk disk(path, c.requests);
      rc = WriteFileAtomic(path.c_str(), content.data(), content.size());
      error = errno;
      requests = mvtest::TimesMovingDisk::TimeRequestsSeen();
    }
    const mvtest::FileTimes after = mvtest::TimesOf(path);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(error, ENOSPC) << "not the reason the write failed";
    EXPECT_EQ(FileWritesLeftIncomplete(), incompleteBefore) << "a refused save told incomplete";
    if (c.putBack) {
      EXPECT_EQ(after, times) << "the times were not put back";
    } else {
      EXPECT_NE(after.accessedNs, times.accessedNs) << "the disk did not move the access time";
    }
    EXPECT_EQ(requests, c.requestsSent);
    EXPECT_EQ(mvtest::ReadBytes(other), old);
    EXPECT_EQ(mvtest::ReadBytes(path), old);
  }
}

// Writes `bytes` leaving every 4 KiB block of zeros a hole; true when the
// file system tells the holes.
bool WriteWithHoles(const std::string& path, const std::vector<uint8_t>& bytes) {
  constexpr size_t kBlock = 4096;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  for (size_t at = 0; ok && at < bytes.size(); at += kBlock) {
    const size_t n = std::min(kBlock, bytes.size() - at);
    if (std::all_of(bytes.begin() + at, bytes.begin() + at + n, [](uint8_t b) { return b == 0; })) continue;
    ok = ::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
  ::close(fd);
  return ok && hole < static_cast<off_t>(bytes.size());
}

blkcnt_t BlocksOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_blocks : -1;
}

// An old file with a hole of 64 KiB between two blocks of data, on a file
// system that cannot reserve space: zeros go over the hole and are flushed
// before the first old byte changes, so a failure at any step up to then
// leaves the file as it read, its length, time and blocks included (the
// blocks made in the hole are punched out again); after it the file is
// told incomplete.
TEST(InPlaceCommit, WithoutReservationsTheHolesAreFilledBeforeTheOldBytesChange) {
  mvtest::TempDir dir;
  const std::string path = dir.file("one.dat");
  const std::string other = dir.file("two.dat");
  std::vector<uint8_t> old = Bytes(4096 + 65536 + 4096, 3);
  std::fill(old.begin() + 4096, old.end() - 4096, 0);
  const std::vector<uint8_t> content = Bytes(70000, 4);  // shorter: cut to its length
  std::vector<int> steps;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    ::unlink(other.c_str());
    if (!WriteWithHoles(path, old)) GTEST_SKIP() << "the test folder tells no holes";
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    mvtest::AgeFile(path);
    const mvtest::FileTimes times = mvtest::TimesOf(path);
    const blkcnt_t blocks = BlocksOf(path);
    const unsigned incompleteBefore = FileWritesLeftIncomplete();
    const mvtest::FailNthFileStep fail(n, mvtest::TempFiles::Unnamed, mvtest::Reservations::Unavailable);
    const int rc = WriteFileAtomic(path.c_str(), content.data(), content.size());
    const mvtest::FileTimes after = mvtest::TimesOf(path);
    if (!fail.Failed()) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(mvtest::ReadBytes(other), content);
      break;
    }
    steps.push_back(fail.FailedStep());
    EXPECT_EQ(rc, -1);
    if (steps.size() <= 4) {
      EXPECT_EQ(after, times) << "a refused save moved the times";
      EXPECT_EQ(mvtest::ReadBytes(other), old) << "changed by a refused save";
      EXPECT_EQ(BlocksOf(path), blocks) << "the blocks made in the hole are kept";
      EXPECT_EQ(FileWritesLeftIncomplete(), incompleteBefore);
    } else {
      EXPECT_EQ(FileWritesLeftIncomplete(), incompleteBefore + 1) << "an incomplete file not told";
    }
    ASSERT_LT(n, 10);
  }
  EXPECT_EQ(steps, (std::vector<int>{FILE_STEP_RESERVE, FILE_STEP_WRITE, FILE_STEP_SYNC, FILE_STEP_OVERWRITE,
                                     FILE_STEP_TRUNCATE, FILE_STEP_SYNC}));
}

}  // namespace
