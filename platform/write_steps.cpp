// The test hook of whole-file writes, the one loop that writes their bytes,
// the requests that set a file's times, and the count of writes that left a
// file incomplete.
#include "write_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
// The hook is atomic, so it can be set while other threads are writing; each check loads it once.
std::atomic<FileWriteFailHook> g_failHook{nullptr};
// The count is per thread: FileWritesLeftIncomplete reports only the calling thread's incomplete
// writes.
thread_local unsigned t_leftIncomplete = 0;

bool HookAnswers(FileWriteStep step) {
  FileWriteFailHook hook = g_failHook.load();
  return hook != nullptr && hook(step) != 0;
}
}  // namespace

bool mvsave::StepRefused(FileWriteStep step) {
  if (!HookAnswers(step)) return false;
  // A refusal at the unnamed-file and allocate steps looks like a file system lacking the feature;
  // any other refused step looks like a full disk.
  errno = step == FILE_STEP_UNNAMED || step == FILE_STEP_ALLOCATE ? EOPNOTSUPP : ENOSPC;
  return true;
}

bool mvsave::SetFileTimes(int fd, const char* path, const struct timespec times[2]) {
  // A pair with either time set to UTIME_OMIT is asked as FILE_STEP_ONE_TIME. If the hook answers,
  // the call reports success and leaves the file untouched.
  const bool one = times[0].tv_nsec == UTIME_OMIT || times[1].tv_nsec == UTIME_OMIT;
  if (HookAnswers(one ? FILE_STEP_ONE_TIME : FILE_STEP_TIMES)) return true;
  return (fd >= 0 ? ::futimens(fd, times) : ::utimensat(AT_FDCWD, path, times, 0)) == 0;
}

bool mvsave::WriteAll(int fd, const char* data, size_t bytes, off_t at, FileWriteStep step, size_t* done) {
  if (done != nullptr) *done = 0;
  while (bytes > 0) {
    // The hook is asked before each write, so a refusal after a short write leaves *done at the
    // bytes already written.
    if (StepRefused(step)) return false;
    const ssize_t n = at < 0 ? ::write(fd, data, bytes) : ::pwrite(fd, data, bytes, at);
    if (n < 0) {
      // A write cut by a signal is retried. A short write moves data, bytes and, for positioned
      // writes, `at` forward, and the loop goes on until nothing is left.
      if (errno == EINTR) continue;
      return false;
    }
    if (done != nullptr) *done += static_cast<size_t>(n);
    data += n;
    bytes -= static_cast<size_t>(n);
    if (at >= 0) at += n;
  }
  return true;
}

void mvsave::NoteLeftIncomplete() { ++t_leftIncomplete; }

unsigned FileWritesLeftIncomplete(void) { return t_leftIncomplete; }

void FileSetWriteFailHook(FileWriteFailHook hook) { g_failHook.store(hook); }
