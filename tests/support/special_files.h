// Files that are not regular files, for the readers that must refuse them
// without blocking: a named pipe, a directory, a socket and a device (a link
// to /dev/zero, which never ends). `FinishesInTime` runs a reader and, should
// it hang on the pipe, releases it so that the test fails instead of waiting
// for good.
#pragma once
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mvtest {

enum class SpecialKind { Pipe, Directory, Socket, Device };

inline std::vector<SpecialKind> AllSpecialKinds() {
  return {SpecialKind::Pipe, SpecialKind::Directory, SpecialKind::Socket, SpecialKind::Device};
}

inline const char* SpecialKindName(SpecialKind kind) {
  switch (kind) {
    case SpecialKind::Pipe: return "Pipe";
    case SpecialKind::Directory: return "Directory";
    case SpecialKind::Socket: return "Socket";
    case SpecialKind::Device: return "Device";
  }
  return "?";
}

// Makes `path` a file of that kind; false when this system cannot (a socket
// path too long for its address, say).
inline bool MakeSpecialFile(SpecialKind kind, const std::string& path) {
  switch (kind) {
    case SpecialKind::Pipe:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case SpecialKind::Directory:
      return ::mkdir(path.c_str(), 0700) == 0;
    case SpecialKind::Device:
      return ::symlink("/dev/zero", path.c_str()) == 0;
    case SpecialKind::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.size() >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd < 0) return false;
      // The socket file stays when the socket closes.
      const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return made;
    }
  }
  return false;
}

// The errno of a refused open: a socket cannot be opened at all, the rest
// are opened without blocking and refused for what they are.
inline int RefusalError(SpecialKind kind) {
  switch (kind) {
    case SpecialKind::Directory: return EISDIR;
    case SpecialKind::Socket: return ENXIO;
    default: return EINVAL;
  }
}

// True when `path` is still of that kind (a reader or a save left it alone).
inline bool IsSpecialFile(SpecialKind kind, const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  switch (kind) {
    case SpecialKind::Pipe: return S_ISFIFO(st.st_mode);
    case SpecialKind::Directory: return S_ISDIR(st.st_mode);
    case SpecialKind::Socket: return S_ISSOCK(st.st_mode);
    case SpecialKind::Device: return S_ISLNK(st.st_mode) && std::filesystem::read_symlink(path) == "/dev/zero";
  }
  return false;
}

// Runs `work` on this thread (a window's work may run nowhere else). Should
// it still run after `limit`, every pipe of `pipes` gets a writer that
// opens and closes it at once, which ends a reader's blocked open() with an
// empty file: `work` then returns, and the answer is false. What `work`
// throws is thrown again after the watchdog has ended.
inline bool FinishesInTime(const std::function<void()>& work, const std::vector<std::string>& pipes,
                           std::chrono::seconds limit = std::chrono::seconds(10)) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::atomic<bool> released{false};
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, limit, [&] { return done; })) return;
    released = true;
    while (!done) {
      for (const std::string& pipe : pipes) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
      finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
    }
  });
  std::exception_ptr thrown;
  try {
    work();
  } catch (...) {
    thrown = std::current_exception();  // passed on once the watchdog is gone
  }
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  if (thrown) std::rethrow_exception(thrown);
  return !released;
}

}  // namespace mvtest
