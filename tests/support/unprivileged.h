// Work done as a user that file permissions apply to. Tests run as root,
// which may write any file; a child process gives that up (user and group
// nobody, no supplementary groups) and runs the work there.
#pragma once
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace mvtest {

constexpr uid_t kNobody = 65534;

// Runs `work` in a child process as an unprivileged user and gives back its
// result; nullopt when no child could be made or root could not be given
// up. A process that is not root already is such a user and keeps its ids.
inline std::optional<int> RunUnprivileged(const std::function<int()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(fds[0]);
    bool dropped = ::geteuid() != 0;
    if (!dropped) {
      dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                ::setresuid(kNobody, kNobody, kNobody) == 0 && ::geteuid() == kNobody;
    }
    int32_t answer[2] = {dropped ? 1 : 0, dropped ? work() : 0};
    const bool sent = ::write(fds[1], answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
    ::_exit(sent ? 0 : 1);  // no destructors, no atexit work of the parent's objects
  }
  ::close(fds[1]);
  int32_t answer[2] = {0, 0};
  const bool got = ::read(fds[0], answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!got || answer[0] == 0) return std::nullopt;
  return answer[1];
}

}  // namespace mvtest
