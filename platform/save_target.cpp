#include "save_target.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace mvsave {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit
std::atomic<unsigned> g_tempCounter{0};

// Reads an attribute list or value whose size may change under us: `read`
// is called with a buffer and its size, as listxattr and getxattr are.
// False (errno says why) where it cannot be read.
template <typename Read>
bool ReadSized(std::vector<char>* out, Read read) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out->resize(static_cast<size_t>(size));
    if (size == 0) return true;
    const ssize_t got = read(out->data(), out->size());
    if (got >= 0) {
      out->resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // it grew in between: ask again
  }
  errno = ERANGE;
  return false;
}

std::set<std::string> NamesOf(const std::vector<char>& list) {
  std::set<std::string> names;
  for (size_t at = 0; at < list.size();) {
    const std::string name(list.data() + at);
    at += name.size() + 1;
    if (!name.empty()) names.insert(name);
  }
  return names;
}

bool NoAttributes() { return errno == ENOTSUP || errno == ENOSYS; }

// The new file ends with exactly the old file's extended attributes (the
// access list among them), or false.
bool CopyAttributes(int fd, const std::string& old) {
  std::vector<char> list;
  if (!ReadSized(&list, [&](char* b, size_t n) { return ::listxattr(old.c_str(), b, n); })) {
    if (!NoAttributes()) return false;
    list.clear();
  }
  const std::set<std::string> oldNames = NamesOf(list);
  std::vector<char> value;
  std::vector<char> present;
  for (const std::string& name : oldNames) {
    if (!ReadSized(&value, [&](char* b, size_t n) { return ::getxattr(old.c_str(), name.c_str(), b, n); }))
      return false;
    // A label the new file was given already need not be set again, which
    // an unprivileged user may not do.
    if (ReadSized(&present, [&](char* b, size_t n) { return ::fgetxattr(fd, name.c_str(), b, n); }) &&
        present == value)
      continue;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  if (!ReadSized(&list, [&](char* b, size_t n) { return ::flistxattr(fd, b, n); })) return NoAttributes();
  for (const std::string& name : NamesOf(list)) {
    // What the folder handed down (a default access list) and the old file
    // did not have.
    if (oldNames.count(name) == 0 && ::fremovexattr(fd, name.c_str()) != 0) return false;
  }
  return true;
}

}  // namespace

bool ResolveWriteTarget(const std::string& path, std::string* target) {
  std::string p = path;
  std::string link;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 && errno != ENOENT) return false;
    if (!S_ISLNK(st.st_mode)) {  // a file, or nothing yet
      *target = std::move(p);
      return true;
    }
    link.assign(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n <= 0) return false;
    if (static_cast<size_t>(n) >= link.size()) continue;  // the link changed: read it again
    link.resize(static_cast<size_t>(n));
    if (link[0] == '/') {
      p = link;
    } else {
      // Relative to the folder that holds the link.
      const size_t slash = p.rfind('/');
      p = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + link;
    }
  }
  errno = ELOOP;
  return false;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryNameFor(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = target.substr(folder.size());
  const std::string suffix = ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter.fetch_add(1));
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  const size_t nameMax = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
  if (name.size() + suffix.size() > nameMax) {
    size_t keep = nameMax > suffix.size() ? nameMax - suffix.size() : 0;
    // Never end inside a character: a UTF-8 continuation byte (10xxxxxx)
    // may not start what is cut off.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name.resize(keep);
  }
  return folder + name + suffix;
}

bool TakeIdentity(int fd, const std::string& old, const struct stat& oldStat) {
  // The owner first: a change of owner clears the set-id bits and file
  // capabilities, which the attributes and the mode then bring back.
  if (::fchown(fd, oldStat.st_uid, oldStat.st_gid) != 0) return false;
  if (!CopyAttributes(fd, old)) return false;
  if (::fchmod(fd, oldStat.st_mode & 07777) != 0) return false;
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_uid == oldStat.st_uid && now.st_gid == oldStat.st_gid &&
         (now.st_mode & 07777) == (oldStat.st_mode & 07777);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace mvsave
