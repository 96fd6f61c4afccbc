// Calls that must neither block nor take much memory: a time limit around a
// call (not a timing: the limit only catches a call that never returns) and
// the growth of the process's peak memory while a call runs.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace mvtest {

// Runs `call` on this thread (widgets stay on theirs) while a watchdog
// waits; true when it returned within `limit`. When it has not, the watchdog
// runs `release`, which must end the wait (ReleasePipe for a call blocked on
// a named pipe), so that a failing test fails instead of hanging.
inline bool ReturnsWithin(std::chrono::seconds limit, const std::function<void()>& call,
                          std::function<void()> release = {}) {
  std::promise<void> done;
  std::atomic<bool> late{false};
  std::thread watchdog([&late, limit, release = std::move(release), returned = done.get_future()] {
    if (returned.wait_for(limit) == std::future_status::ready) return;
    late = true;
    if (release) release();
  });
  call();
  done.set_value();
  watchdog.join();
  return !late;
}

// Ends an open() waiting for a writer on the named pipe at `path`: the
// reader then sees an empty pipe.
inline void ReleasePipe(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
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
