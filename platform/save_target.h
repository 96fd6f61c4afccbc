// What a save needs to know of the file it writes and of its folder: the
// file a path names through its links, names for temporary files beside it
// that the file system takes, and whether a new file can stand in for the
// old one without changing who owns it or what it allows.
#pragma once
#include <sys/stat.h>

#include <string>

namespace mvsave {

// The file that writing to `path` would write: the end of its chain of
// symbolic links, which need not exist yet. False (errno says why) for a
// loop or a link that cannot be read.
bool ResolveWriteTarget(const std::string& path, std::string* target);

// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path);

// A name beside `target` for a temporary file, unique to this process and
// call: the target's name with ".tmp<pid>-<n>" after it, the name cut short
// (at a character boundary of its UTF-8) where the whole would pass the
// folder's limit on name length.
std::string TemporaryNameFor(const std::string& target);

// Gives the new file `fd` the owner, group, permissions and extended
// attributes of the file `old` (described by `oldStat`). True only when the
// new file has all of them afterwards: a file that could not take one of
// them would not stand in for the old one.
bool TakeIdentity(int fd, const std::string& old, const struct stat& oldStat);

// Hands the folder's entries to the disk, so that a name just given
// outlives a power cut. Best effort: the name is in place either way.
void SyncFolder(const std::string& folder);

}  // namespace mvsave
