// A file size limit (ulimit -f) on the test process. SIGXFSZ is ignored
// while it holds, as the program ignores it, so that a write past the
// limit fails with EFBIG instead of ending the process.
#pragma once
#include <signal.h>
#include <sys/resource.h>

namespace mvtest {

// Lowers the limit of this process to `bytes` for good, for a child
// process that does its work and ends; false when it could not be set.
inline bool LimitFileSizeForGood(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Files may not grow beyond `bytes` while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    LimitFileSizeForGood(bytes);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = nullptr;
};

}  // namespace mvtest
