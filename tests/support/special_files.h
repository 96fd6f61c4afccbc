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

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bounded_call.h"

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

// Runs a reader under ReturnsWithin; should it still run after `limit`,
// every pipe of `pipes` gets a writer that opens and closes it at once, which
// ends a blocked open() with an empty file, and the answer is false.
inline bool FinishesInTime(const std::function<void()>& work, const std::vector<std::string>& pipes,
                           std::chrono::seconds limit = std::chrono::seconds(10)) {
  return ReturnsWithin(limit, work, [&pipes] {
    for (const std::string& pipe : pipes) ReleasePipe(pipe);
  });
}

}  // namespace mvtest
