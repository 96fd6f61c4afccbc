// The INI cache: one parsed copy per file, re-read when the file changes and
// saved in one piece when its writes are flushed.
#include "mvplatform/ini.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ini_document.h"
#include "mvplatform/fileio.h"
#include "mvplatform/incomplete_write.h"
#include "mvplatform/numtext.h"

namespace {
using mvini::IniDocument;

// What a file looked like when it was read; any change means read it again.
struct Stamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const std::string& path) {
  Stamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

// The text of the file, or nullopt when it cannot be read (errno says why).
// Only a regular file is opened: a pipe or a device never blocks, and a
// directory is refused instead of failing in the middle of a read.
std::optional<std::string> readText(const std::string& path) {
  std::string text;
  if (ReadRegularFile(path.c_str(), std::string::npos, &text) != 0) return std::nullopt;
  return text;
}

struct CachedFile {
  IniDocument doc;
  Stamp stamp;
  bool loaded = false;
  bool dirty = false;
  int readError = 0;  // why the file there could not be read; it is then never replaced
  int saveError = 0;  // why the last save failed
  bool leftIncomplete = false;  // and whether it left the file incomplete
};

class IniCache {
 public:
  ~IniCache() { FlushAll(); }

  template <typename F>
  auto WithFile(const char* path, F&& f) {
    std::lock_guard lock(mutex_);
    return f(Current(Key(path)));
  }
  int Flush(const char* path) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(Key(path));
    return it == files_.end() ? 0 : Save(it->first, it->second);
  }
  int FlushAll() {
    std::lock_guard lock(mutex_);
    int result = 0;
    for (auto& [path, file] : files_)
      if (Save(path, file) != 0) result = -1;
    return result;
  }
  std::vector<IniUnsavedFile> Unsaved() {
    std::lock_guard lock(mutex_);
    std::vector<IniUnsavedFile> out;
    for (const auto& [path, file] : files_)
      if (file.dirty && file.saveError != 0) out.push_back({path, file.saveError, file.leftIncomplete});
    return out;
  }
  void Discard(const char* path) {
    std::lock_guard lock(mutex_);
    files_.erase(Key(path));
  }

 private:
  static std::string Key(const char* path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    return ec ? std::string(path) : absolute.lexically_normal().string();
  }

  CachedFile& Current(const std::string& path) {
    CachedFile& file = files_[path];
    if (file.dirty) return file;  // pending writes win over the disk
    Stamp now = stampOf(path);
    if (!file.loaded || !(now == file.stamp)) {
      // A file that cannot be read gives the defaults, as a missing one does.
      std::optional<std::string> text;
      file.readError = 0;
      if (now.exists && !(text = readText(path))) file.readError = errno != 0 ? errno : EIO;
      file.doc = IniDocument::Parse(text ? *text : std::string());
      file.stamp = now;
      file.loaded = true;
    }
    return file;
  }

  static int Save(const std::string& path, CachedFile& file) {
    if (!file.dirty) return 0;
    // What could not be read (a directory, a pipe, a file without read
    // permission) is not replaced by the defaults and these few keys; once
    // it is gone, nothing is lost.
    if (file.readError != 0 && stampOf(path).exists) {
      errno = file.saveError = file.readError;
      return -1;
    }
    std::string text = file.doc.Serialize();
    // Values set and set back again leave the file as it is on the disk:
    // it is not written at all. Its stamp is taken before it is read, so
    // that a change in between is read again later.
    const Stamp before = stampOf(path);
    const bool same = FileHolds(path.c_str(), text.data(), text.size());
    if (!same) {
      const IncompleteWriteWatch incomplete;
      if (WriteFileAtomic(path.c_str(), text.data(), text.size()) != 0) {
        file.saveError = errno != 0 ? errno : EIO;
        file.leftIncomplete = incomplete.LeftIncomplete();
        errno = file.saveError;
        return -1;
      }
    }
    file.dirty = false;
    file.saveError = 0;
    file.stamp = same ? before : stampOf(path);
    return 0;
  }

  std::mutex mutex_;
  std::map<std::string, CachedFile> files_;
};

IniCache& cache() {
  static IniCache instance;
  return instance;
}

bool valid(const char* s) { return s != nullptr && *s != '\0'; }

std::optional<std::string> lookUp(const char* path, const char* section, const char* key) {
  if (!valid(path) || section == nullptr || key == nullptr) return std::nullopt;
  return cache().WithFile(path, [&](CachedFile& f) { return f.doc.Get(section, key); });
}
}  // namespace

int IniGetInt(const char* path, const char* section, const char* key, int defaultValue) {
  auto value = lookUp(path, section, key);
  if (!value || value->empty()) return defaultValue;
  return ParseLeadingInt(value->c_str());
}

double IniGetDouble(const char* path, const char* section, const char* key, double defaultValue) {
  auto value = lookUp(path, section, key);
  if (!value) return defaultValue;
  double d = ParseDoubleC(value->c_str(), nullptr);
  return std::isfinite(d) ? d : defaultValue;
}

std::string IniGetString(const char* path, const char* section, const char* key, const char* defaultValue) {
  auto value = lookUp(path, section, key);
  if (value) return *value;
  return defaultValue ? defaultValue : "";
}

int IniWriteString(const char* path, const char* section, const char* key, const char* value) {
  if (!valid(path) || !valid(section) || !valid(key) || value == nullptr) return -1;
  cache().WithFile(path, [&](CachedFile& f) {
    // A key that already reads as the value would leaves the file clean.
    if (f.doc.Set(section, key, value)) f.dirty = true;
    return 0;
  });
  return 0;
}

int IniWriteInt(const char* path, const char* section, const char* key, int value) {
  return IniWriteString(path, section, key, std::to_string(value).c_str());
}

int IniWriteDouble(const char* path, const char* section, const char* key, double value) {
  return IniWriteString(path, section, key, FormatDoubleC(value).c_str());
}

int IniFlush(const char* path) { return valid(path) ? cache().Flush(path) : -1; }

int IniFlushAll(void) { return cache().FlushAll(); }

std::vector<IniUnsavedFile> IniUnsavedFiles() { return cache().Unsaved(); }

void IniDiscard(const char* path) {
  if (valid(path)) cache().Discard(path);
}
