// Opening only what is a regular file, internal to the platform layer.
#pragma once
#include <sys/stat.h>

namespace mvplatform {

// Opens `path` with `access` (O_RDONLY, O_WRONLY, ...) only when it is a
// regular file; a named pipe, a device, a socket or a directory is refused
// without ever blocking in open() (errno EISDIR for a directory, EINVAL for
// anything else). Returns a descriptor in blocking mode with *st filled in,
// or -1.
int OpenRegularFile(const char* path, int access, struct stat* st);

}  // namespace mvplatform
