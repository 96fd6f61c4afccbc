// Faults on purpose: the n-th allocation of a movable block, or the n-th
// disk step of a whole-file write, fails while an injector is installed;
// or a disk like some FUSE ones refuses a save.
// Header-only: a test that includes it links mvplatform.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "mvplatform/fileio.h"
#include "mvplatform/memblock.h"

namespace mvtest {

// Counts what the hook is asked and answers "fail" to request number n
// (1-based; 0 never fails). One injector of a kind at a time.
template <typename Tag>
class NthFailure {
 public:
  explicit NthFailure(int n) {
    failAt() = n;
    count() = 0;
    failed() = false;
  }
  NthFailure(const NthFailure&) = delete;
  NthFailure& operator=(const NthFailure&) = delete;
  // Requests seen so far, and whether the one that failed came.
  static int Requests() { return count(); }
  static bool Failed() { return failed(); }

 protected:
  static int Answer() {
    if (++count() != failAt()) return 0;
    failed() = true;
    return 1;
  }

 private:
  static int& failAt() { static int n = 0; return n; }
  static int& count() { static int n = 0; return n; }
  static bool& failed() { static bool f = false; return f; }
};

struct AllocationTag {};
class FailNthAllocation : public NthFailure<AllocationTag> {
 public:
  explicit FailNthAllocation(int n) : NthFailure(n) { MemSetFailHook([](size_t) { return Answer(); }); }
  ~FailNthAllocation() { MemSetFailHook(nullptr); }
};

// The temporary files a whole-file write may make: without a name where
// the file system allows (as it does for the tests' folders), or named
// only, as on a file system that has no unnamed files.
enum class TempFiles { Unnamed, NamedOnly };

// Whether unnamed files can be made in `dir` and named through /proc: where
// not, a writer takes named ones whatever TempFiles says.
inline bool TakesUnnamedFiles(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool named = ::access(("/proc/self/fd/" + std::to_string(fd)).c_str(), F_OK) == 0;
  ::close(fd);
  return named;
}

// Whether the file system reserves space for a file written in place: as
// the tests' folders do, or not, as ext2 or older NFS servers do.
enum class Reservations { Available, Unavailable };

// Whether the file system makes unnamed files or reserves space is not a
// step that fails: it is answered by `temps` and `reservations` and not
// counted; nor are requests to set a file's times, which take effect.
struct FileStepTag {};
class FailNthFileStep : public NthFailure<FileStepTag> {
 public:
  explicit FailNthFileStep(int n, TempFiles temps = TempFiles::Unnamed,
                           Reservations reservations = Reservations::Available)
      : NthFailure(n) {
    namedOnly() = temps == TempFiles::NamedOnly;
    noReservations() = reservations == Reservations::Unavailable;
    failedStep() = -1;
    FileSetWriteFailHook([](int step) {
      if (step == FILE_STEP_UNNAMED) return namedOnly() ? 1 : 0;
      if (step == FILE_STEP_ALLOCATE) return noReservations() ? 1 : 0;
      if (step == FILE_STEP_TIMES || step == FILE_STEP_ONE_TIME) return 0;
      const int answer = Answer();
      if (answer != 0) failedStep() = step;
      return answer;
    });
  }
  ~FailNthFileStep() { FileSetWriteFailHook(nullptr); }
  // The FileWriteStep that was made to fail; -1 before one was.
  static int FailedStep() { return failedStep(); }

 private:
  static bool& namedOnly() { static bool b = false; return b; }
  static bool& noReservations() { static bool b = false; return b; }
  static int& failedStep() { static int s = -1; return s; }
};

// How a file system treats requests to set a file's times: as asked, or
// dropping some of them (each reports success and changes nothing), as
// some FUSE file systems do.
enum class TimeRequests {
  Taken,
  OneTimeAloneDropped,  // a request that sets one time alone
  FirstDropped,
  AllDropped,
};

// A disk like some FUSE ones under a save written in place over `path`: it
// cannot reserve space, so the part past the old end is written first; the
// first write over the old bytes fails, refusing the save, after the disk
// moved the file's access time too (as a read on it would); and it treats
// requests to set the times back as `requests` says. One at a time.
class TimesMovingDisk {
 public:
  TimesMovingDisk(const std::string& path, TimeRequests requests) {
    this->path() = path;
    this->requests() = requests;
    timeRequests() = 0;
    FileSetWriteFailHook([](int step) {
      switch (step) {
        case FILE_STEP_ALLOCATE: return 1;
        case FILE_STEP_OVERWRITE: {
          const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
          ::utimensat(AT_FDCWD, TimesMovingDisk::path().c_str(), now, 0);
          return 1;
        }
        case FILE_STEP_TIMES:
        case FILE_STEP_ONE_TIME: {
          const TimeRequests r = TimesMovingDisk::requests();
          const bool first = ++timeRequests() == 1;
          return r == TimeRequests::AllDropped || (r == TimeRequests::FirstDropped && first) ||
                         (r == TimeRequests::OneTimeAloneDropped && step == FILE_STEP_ONE_TIME)
                     ? 1
                     : 0;
        }
        default: return 0;
      }
    });
  }
  ~TimesMovingDisk() { FileSetWriteFailHook(nullptr); }
  TimesMovingDisk(const TimesMovingDisk&) = delete;
  TimesMovingDisk& operator=(const TimesMovingDisk&) = delete;
  // How many requests to set the times came.
  static int TimeRequestsSeen() { return timeRequests(); }

 private:
  static std::string& path() { static std::string p; return p; }
  static TimeRequests& requests() { static TimeRequests r = TimeRequests::Taken; return r; }
  static int& timeRequests() { static int n = 0; return n; }
};

}  // namespace mvtest
