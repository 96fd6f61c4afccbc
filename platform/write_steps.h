// The disk steps of whole-file writes, each of which a test hook can turn
// down; internal to the platform layer.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <ctime>

#include "mvplatform/fileio.h"

namespace mvsave {

// True when the test hook turns `step` down; errno then says why (ENOSPC,
// or EOPNOTSUPP for what the file system is told to lack).
bool StepRefused(FileWriteStep step);

// Writes all `bytes` at the descriptor's offset, or at `at` when it is not
// negative, asking the test hook with `step` before each write; false with
// errno on the first failure. *done (where given) counts the bytes written,
// a failed write's part included.
bool WriteAll(int fd, const char* data, size_t bytes, off_t at = -1, FileWriteStep step = FILE_STEP_WRITE,
              size_t* done = nullptr);

// Sets the access and modification times (`times` as futimens takes them)
// of the file open as `fd`, or, where `fd` is negative, of the file at
// `path`, asking the test hook first: a request it drops reports success
// and changes nothing. False with errno on failure.
bool SetFileTimes(int fd, const char* path, const struct timespec times[2]);

// Counts a write that failed after the old file had begun to change.
void NoteLeftIncomplete();

}  // namespace mvsave
