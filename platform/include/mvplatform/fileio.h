// File helpers that every module shares: sizes in 64 bits and whole-file
// writes that never leave a half-written file behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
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

// A file written in pieces that replaces the file at `path` only once it is
// complete. The file replaced is the one `path` names through any symbolic
// links (a dangling link gets its target created); the pieces go to a fresh
// file in the same folder, which takes the old file's permissions (and its
// owner, where this process may give it), and is renamed over it on commit.
// Where the file system allows, that file has no name until it is complete
// (it is named beside the target just before the rename), so that a process
// killed while writing leaves nothing behind; elsewhere it is a named file
// beside the target from the start. An existing file that this user may not
// write, or that is not a regular file, is refused before anything is
// written (EACCES, EISDIR, EINVAL), as opening it for writing would be. A
// failure at any step leaves the old file untouched and no temporary file
// behind.
typedef struct AtomicFile AtomicFile;

// Starts the replacement; null (errno tells why) when it cannot be written.
MV_EXPORT AtomicFile* AtomicFileBegin(const char* path);
// Appends `bytes` bytes of `data`: 0, or -1 (errno tells why; the file can
// then only be abandoned, and a commit fails).
MV_EXPORT int AtomicFileWrite(AtomicFile* file, const void* data, size_t bytes);
// Hands the bytes written so far to the system at once (as fflush does), so
// that a caller can tell a failure of what it wrote first: 0 or -1.
MV_EXPORT int AtomicFileFlush(AtomicFile* file);
// Flushes the file to the disk and puts it in place: 0; -1 when the bytes
// did not all reach the disk, -2 when the file could not take the name
// (errno tells why). The writer is gone in every case.
MV_EXPORT int AtomicFileCommit(AtomicFile* file);
// Deletes the temporary file and forgets the writer; the old file stays.
MV_EXPORT void AtomicFileAbandon(AtomicFile* file);

// Reads up to `limit` bytes of the file at `path`, opened as
// OpenRegularFileForRead opens it, into `out`. Returns 0; -1 when it cannot
// be opened; -2 when a read failed, `out` then holding what came before.
// errno tells why.
MV_CLASS_EXPORT int ReadRegularFile(const char* path, size_t limit, std::string* out);

// Replaces the file at `path` with `bytes` bytes of `data` in one piece, as
// AtomicFile does. Returns 0, or -1 when anything failed (the old file is then
// untouched); errno then tells why.
MV_EXPORT int WriteFileAtomic(const char* path, const void* data, size_t bytes);

// Test hook: called before each step of an AtomicFile (and so of
// WriteFileAtomic) that reaches the disk with the step's number; a nonzero
// answer makes that step fail as a full disk would (errno ENOSPC). Asked
// with FILE_STEP_UNNAMED before a file without a name is made, a nonzero
// answer refuses it as a file system without such files would, and the
// writer makes a named one (FILE_STEP_CREATE) instead; an unnamed file is
// named (FILE_STEP_LINK) after FILE_STEP_SYNC. Null removes the hook.
enum FileWriteStep {
  FILE_STEP_CREATE,
  FILE_STEP_WRITE,
  FILE_STEP_SYNC,
  FILE_STEP_RENAME,
  FILE_STEP_UNNAMED,
  FILE_STEP_LINK
};
typedef int (*FileWriteFailHook)(int step);
MV_EXPORT void FileSetWriteFailHook(FileWriteFailHook hook);
