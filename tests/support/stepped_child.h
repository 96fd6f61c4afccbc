// A second process that takes turns with the test: it runs the steps it was
// given one at a time, when the test asks, so that two processes (two copies
// of the program) can work on the same files in an order the test sets.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace mvtest {

template <typename Answer>
class SteppedChild {
  static_assert(std::is_trivially_copyable_v<Answer>);

 public:
  // Starts the child with its steps (made before it starts, so they see what
  // the test set up); each step answers plain data. The child ends with
  // _exit: no destructors, no atexit work of the test's objects.
  explicit SteppedChild(std::vector<std::function<Answer()>> steps) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) {
      closeBoth(toChild);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      size_t step = 0;
      while (::read(toChild[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step) && step < steps.size()) {
        const Answer answer = steps[step]();
        if (::write(fromChild[1], &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer)) break;
      }
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (child_ < 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      return;
    }
    toChild_ = toChild[1];
    fromChild_ = fromChild[0];
  }
  // Ends the child: it stops when it finds no further step.
  ~SteppedChild() { finish(); }
  SteppedChild(const SteppedChild&) = delete;
  SteppedChild& operator=(const SteppedChild&) = delete;

  // Runs step `step` in the child and gives its answer; nullopt when there
  // is no child or it did not answer.
  std::optional<Answer> Run(size_t step) {
    if (child_ <= 0) return std::nullopt;
    Answer answer{};
    if (::write(toChild_, &step, sizeof step) != static_cast<ssize_t>(sizeof step)) return std::nullopt;
    if (::read(fromChild_, &answer, sizeof answer) != static_cast<ssize_t>(sizeof answer)) {
      finish();  // it has gone (a step failed hard): no step is sent to it again
      return std::nullopt;
    }
    return answer;
  }

 private:
  void finish() {
    if (child_ <= 0) return;
    ::close(toChild_);
    ::close(fromChild_);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
  }
  static void closeBoth(int fds[2]) {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  pid_t child_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

}  // namespace mvtest
