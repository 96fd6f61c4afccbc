// Work done in a child process of a test, which may change what the test
// process must keep (its user, its view of the mounts) or be killed midway.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <type_traits>

namespace mvtest {

// Runs `setUp`, then `work`, in a child process and gives back work's
// result (plain data); nullopt when no child could be made or `setUp`
// failed. The child ends with _exit: no destructors, no atexit work of the
// parent's objects.
template <typename Result>
std::optional<Result> RunInChild(const std::function<bool()>& setUp, const std::function<Result()>& work) {
  static_assert(std::is_trivially_copyable_v<Result>);
  struct Answer {
    bool ready;
    Result result;
  };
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
    Answer answer{};
    answer.ready = setUp();
    if (answer.ready) answer.result = work();
    const bool sent = ::write(fds[1], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  Answer answer{};
  const bool got = ::read(fds[0], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!got || !answer.ready) return std::nullopt;
  return answer.result;
}

}  // namespace mvtest
