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

// A file written in pieces that takes the place of the file at `path` only
// once it is complete. The file written is the one `path` names through any
// symbolic links (a dangling link gets its target created). An existing
// file that this user may not write, or that is not a regular file, is
// refused before anything is written (EACCES, EISDIR, EINVAL), as opening it
// for writing would be.
//
// Where a new file can stand in for the old one (there is no old file yet,
// or it has no other name, the new file could take its owner, group,
// permissions and extended attributes, and the folder lets us make a file),
// the pieces go to a fresh file in the same folder that is renamed over the
// old one on commit; the folder is then flushed to the disk too. Where the
// file system allows, that file has no name until it is complete (it is
// named beside the target just before the rename), so that a process killed
// while writing leaves nothing behind; elsewhere it is a named file beside
// the target from the start. Temporary names are cut to fit the folder's
// limit on name length. A failure at any step leaves the old file untouched
// and no temporary file behind.
//
// Everywhere else (hard links, another user's file that this user may
// write, a folder this user may not write) the old file itself is written,
// so that every name, the owner and the attributes stay. The pieces are
// held until the commit, which first makes sure the disk holds every block
// the whole content needs, holes inside the old length included: a disk
// whose free space is surely short of what the file needs beyond the
// blocks it holds is refused before the file system is asked for anything;
// otherwise the file system reserves the blocks where it can, and where it
// cannot, zeros go over the holes and the part past the old end is
// written, both flushed to the disk, before the first old byte changes.
// A failure before that byte (a full disk, a write over the old bytes that
// fails at once) refuses the save: the file reads as it did at its old
// length, the blocks taken are given back where the file system can punch
// them out, and the access and modification times are put back where this
// user may set them (each request sets both, and one that did not take is
// sent once more through the path). A failure after it, or a refusal whose
// file cannot be cut back to its old length, leaves the file incomplete: the
// commit fails and FileWritesLeftIncomplete counts it. A file that holds the
// whole new content is cut only where its length is not already right, so a
// file system that cannot cut it fails nothing then. A process killed while
// the part past the old end is written can leave the old content followed by
// part of the new.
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
// did not all reach the disk (or, written in place, did not fit), -2 when
// the file could not take the name (errno tells why). The writer is gone in
// every case.
MV_EXPORT int AtomicFileCommit(AtomicFile* file);
// Deletes the temporary file (or the held content) and forgets the writer;
// the old file stays.
MV_EXPORT void AtomicFileAbandon(AtomicFile* file);

// How many whole-file writes of this thread so far failed after the old
// file had begun to change, leaving it incomplete: a caller that compares
// the count before and after a save can tell the user so.
MV_EXPORT unsigned FileWritesLeftIncomplete(void);

// Reads up to `limit` bytes of the file at `path`, opened as
// OpenRegularFileForRead opens it, into `out`. Returns 0; -1 when it cannot
// be opened; -2 when a read failed, `out` then holding what came before.
// errno tells why.
MV_CLASS_EXPORT int ReadRegularFile(const char* path, size_t limit, std::string* out);

// Whether the file at `path` can be read (as OpenRegularFileForRead opens
// it) and holds exactly `bytes` bytes of `data`: a save of those bytes
// would change nothing.
MV_CLASS_EXPORT bool FileHolds(const char* path, const void* data, size_t bytes);

// Replaces the content of the file at `path` with `bytes` bytes of `data` in
// one piece, as AtomicFile does. Returns 0, or -1 when anything failed (the
// old file then reads as it did, unless it was being written in place and
// was left changed, which FileWritesLeftIncomplete counts); errno then
// tells why.
MV_EXPORT int WriteFileAtomic(const char* path, const void* data, size_t bytes);

// Test hook: called before each step of an AtomicFile (and so of
// WriteFileAtomic) that reaches the disk with the step's number; a nonzero
// answer makes that step fail as a full disk would (errno ENOSPC). Asked
// with FILE_STEP_UNNAMED before a file without a name is made, a nonzero
// answer refuses it as a file system without such files would, and the
// writer makes a named one (FILE_STEP_CREATE) instead; an unnamed file is
// named (FILE_STEP_LINK) after FILE_STEP_SYNC. A file written in place
// takes its steps at the commit: FILE_STEP_RESERVE; then each write of a
// piece that begins below the old end, FILE_STEP_OVERWRITE, and of one
// past it, FILE_STEP_WRITE; FILE_STEP_TRUNCATE where its length must be
// cut (to the new one, or back to the old one on a refusal); and
// FILE_STEP_SYNC. Asked with FILE_STEP_ALLOCATE before its space is
// reserved, a nonzero answer makes the file system one that cannot reserve
// space: zeros over the holes the new content covers and the part past the
// old end are then written (FILE_STEP_WRITE) and flushed (FILE_STEP_SYNC)
// before the rest. A refused file written in place has its times set back:
// each request that sets a file's times asks first, with FILE_STEP_TIMES
// where it sets both and FILE_STEP_ONE_TIME where it sets one of them
// alone; a nonzero answer drops the request as some FUSE file systems do:
// it reports success and changes nothing. Null removes the hook.
enum FileWriteStep {
  FILE_STEP_CREATE,
  FILE_STEP_WRITE,
  FILE_STEP_SYNC,
  FILE_STEP_RENAME,
  FILE_STEP_UNNAMED,
  FILE_STEP_LINK,
  FILE_STEP_RESERVE,
  FILE_STEP_ALLOCATE,
  FILE_STEP_OVERWRITE,
  FILE_STEP_TRUNCATE,
  FILE_STEP_TIMES,
  FILE_STEP_ONE_TIME
};
typedef int (*FileWriteFailHook)(int step);
MV_EXPORT void FileSetWriteFailHook(FileWriteFailHook hook);
