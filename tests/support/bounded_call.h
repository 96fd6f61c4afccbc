// Calls that must neither block nor take much memory: a time limit around a
// call (not a timing: the limit only catches a call that never returns) and
// the growth of the process's peak memory while a call runs.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace mvtest {

// Runs `call` on this thread (widgets stay on theirs) while a watchdog
// waits; true when it returned within `limit`. When it has not, the watchdog
// runs `release` every 100 ms until the call returns (ReleasePipe for a call
// blocked on a named pipe, which may open it again), so that a failing test
// fails instead of hanging. What `call` throws is thrown again once the
// watchdog has ended.
inline bool ReturnsWithin(std::chrono::seconds limit, const std::function<void()>& call,
                          const std::function<void()>& release = {}) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool late = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, limit, [&] { return done; })) return;
    late = true;
    while (!done) {
      if (release) release();
      finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
    }
  });
  std::exception_ptr thrown;
  try {
    call();
  } catch (...) {
    thrown = std::current_exception();
  }
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  if (thrown) std::rethrow_exception(thrown);
  return !late;
}

// Ends an open() waiting for a writer on the named pipe at `path`: the
// reader then sees an empty pipe.
inline void ReleasePipe(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

namespace detail {
// A "Key:   123 kB" line of /proc/self/status, in bytes; -1 when missing.
inline int64_t StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == key + ":") {
      int64_t kb = -1;
      status >> kb;
      return kb * 1024;
    }
  return -1;
}
}  // namespace detail

// How far the process's peak resident memory rose above what it held before
// `call`; -1 when the system cannot tell (the peak cannot be reset).
inline int64_t PeakGrowth(const std::function<void()>& call) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";  // the peak starts again from the memory held now
    reset.flush();
    if (!reset) return -1;
  }
  const int64_t before = detail::StatusBytes("VmRSS");
  call();
  const int64_t peak = detail::StatusBytes("VmHWM");
  if (before < 0 || peak < 0) return -1;
  return peak - before;
}

// Writes a file of `prefix`, then `bytes` copies of `fill` (in blocks, so the
// test's own memory stays small), then `suffix`.
inline void WriteLongFile(const std::string& path, const std::string& prefix, char fill, int64_t bytes,
                          const std::string& suffix = "") {
  std::ofstream out(path, std::ios::binary);
  out << prefix;
  const std::string block(1 << 20, fill);
  for (int64_t left = bytes; left > 0; left -= static_cast<int64_t>(block.size()))
    out.write(block.data(), static_cast<std::streamsize>(std::min<int64_t>(left, block.size())));
  out << suffix;
}

}  // namespace mvtest
