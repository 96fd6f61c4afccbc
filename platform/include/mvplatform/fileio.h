// File helpers that every module shares: sizes in 64 bits and whole-file
// writes that never leave a half-written file behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "mv/export.h"

// Size in bytes of the regular file at `path`; -1 when there is no such file
// (or it is not a regular file, or `path` is null).
MV_EXPORT int64_t GetFileSize64(const char* path);

// Opens `path` for reading only when it is a regular file. A named pipe, a
// device, a socket or a directory is refused without ever blocking in open()
// (errno EISDIR for a directory, EINVAL for anything else that is not a
// regular file). Returns a descriptor in blocking mode, or -1.
MV_EXPORT int OpenRegularFileForRead(const char* path);

// The same as a stdio stream opened "rb"; null when refused or on failure.
MV_EXPORT std::FILE* FopenRegularFileForRead(const char* path);

// Replaces the file at `path` with `bytes` bytes of `data`: written to a fresh
// file beside it, flushed, then renamed over the old one, so a failed write
// keeps the old content. An existing file's permissions are kept.
// Returns 0, or -1 when anything failed (the old file is then untouched);
// errno then tells why.
MV_EXPORT int WriteFileAtomic(const char* path, const void* data, size_t bytes);

// Test hook: called before each step of WriteFileAtomic that reaches the disk
// with the step's number; a nonzero answer makes that step fail as a full
// disk would (errno ENOSPC). Null removes the hook.
enum FileWriteStep { FILE_STEP_CREATE, FILE_STEP_WRITE, FILE_STEP_SYNC, FILE_STEP_RENAME };
typedef int (*FileWriteFailHook)(int step);
MV_EXPORT void FileSetWriteFailHook(FileWriteFailHook hook);
