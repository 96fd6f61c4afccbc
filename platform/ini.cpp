// The INI cache: per file, the text last read from the disk, this process's
// pending changes and what it last knew each key to hold. A read sees the
// disk with the changes on top; a flush lays the changes over the file as it
// is then and saves the result.
#include "mvplatform/ini.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ini_document.h"
#include "ini_pending.h"
#include "mvplatform/fileio.h"
#include "mvplatform/incomplete_write.h"
#include "mvplatform/numtext.h"

namespace {
using mvini::IniDocument;
using mvini::IniPendingChanges;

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

// The file as a document: empty when there is none; nullopt when one is
// there that cannot be read (errno says why). Only a regular file is opened:
// a pipe or a device never blocks, and a directory is refused instead of
// failing in the middle of a read.
std::optional<IniDocument> readDocument(const std::string& path, const Stamp& stamp) {
  std::string text;
  errno = 0;
  if (stamp.exists && ReadRegularFile(path.c_str(), std::string::npos, &text) != 0) {
    if (errno == 0) errno = EIO;
    return std::nullopt;
  }
  return IniDocument::Parse(text);
}

// Two copies of the program that save the same file at once take turns, so
// that neither lays its changes over a text the other is replacing. Where
// the folder cannot be locked the save goes on without.
class FolderLock {
 public:
  explicit FolderLock(const std::string& file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing unlocks
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

struct CachedFile {
  IniDocument disk;  // the file as last read (empty when missing or unreadable)
  IniDocument view;  // the same with the pending changes on top
  IniPendingChanges pending;
  Stamp stamp;
  bool loaded = false;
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
      if (!file.pending.empty() && file.saveError != 0) out.push_back({path, file.saveError, file.leftIncomplete});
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

  // The file brought up to date with the disk, whenever it changed there.
  CachedFile& Current(const std::string& path) {
    CachedFile& file = files_[path];
    const Stamp now = stampOf(path);
    if (file.loaded && now == file.stamp) return file;
    // A file that cannot be read gives the defaults, as a missing one does.
    file.disk = readDocument(path, now).value_or(IniDocument());
    file.view = file.pending.LaidOver(file.disk);
    file.stamp = now;
    file.loaded = true;
    return file;
  }

  static int Fail(CachedFile& file, bool leftIncomplete) {
    file.saveError = errno != 0 ? errno : EIO;
    file.leftIncomplete = leftIncomplete;
    errno = file.saveError;
    return -1;
  }

  static int Save(const std::string& path, CachedFile& file) {
    if (file.pending.empty()) return 0;
    const FolderLock turn(path);
    // The file as it is now: another program may have written it since it
    // was read. Its stamp is taken first, so that a change in between is
    // read again later.
    const Stamp before = stampOf(path);
    const std::optional<IniDocument> disk = readDocument(path, before);
    // What could not be read (a directory, a pipe, a file without read
    // permission) is not replaced by the defaults and these few keys; once
    // it is gone, nothing is lost.
    if (!disk) return Fail(file, false);
    IniDocument saved = file.pending.LaidOver(*disk);
    const std::string text = saved.Serialize();
    // Changes that leave every key as the disk has it (set back, or set by
    // the other program too) write nothing: the file keeps its inode and time.
    const bool same = text == disk->Serialize();
    if (!same) {
      const IncompleteWriteWatch incomplete;
      if (WriteFileAtomic(path.c_str(), text.data(), text.size()) != 0) {
        file.loaded = false;  // whatever the disk holds now is read again
        return Fail(file, incomplete.LeftIncomplete());
      }
    }
    file.pending.Saved(*disk, saved);
    file.saveError = 0;
    file.disk = saved;
    file.view = std::move(saved);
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

// The key's text; `missingReadsAs` is what the caller takes a missing key for.
std::optional<std::string> lookUp(const char* path, const char* section, const char* key,
                                  std::string_view missingReadsAs) {
  if (!valid(path) || section == nullptr || key == nullptr) return std::nullopt;
  return cache().WithFile(path, [&](CachedFile& f) {
    f.pending.NoteRead(f.disk, section, key, missingReadsAs);
    return f.view.Get(section, key);
  });
}

int recordChange(const char* path, const char* section, const char* key, const mvini::WrittenValue& value) {
  if (!valid(path) || !valid(section) || !valid(key)) return -1;
  return cache().WithFile(path, [&](CachedFile& f) {
    f.pending.Record(f.disk, f.view, section, key, value);
    return 0;
  });
}
}  // namespace

int IniGetInt(const char* path, const char* section, const char* key, int defaultValue) {
  auto value = lookUp(path, section, key, std::to_string(defaultValue));
  if (!value || value->empty()) return defaultValue;
  return ParseLeadingInt(value->c_str());
}

double IniGetDouble(const char* path, const char* section, const char* key, double defaultValue) {
  auto value = lookUp(path, section, key, FormatDoubleC(defaultValue));
  if (!value) return defaultValue;
  double d = ParseDoubleC(value->c_str(), nullptr);
  return std::isfinite(d) ? d : defaultValue;
}

std::string IniGetString(const char* path, const char* section, const char* key, const char* defaultValue) {
  const char* missing = defaultValue ? defaultValue : "";
  auto value = lookUp(path, section, key, missing);
  return value ? *value : missing;
}

int IniWriteString(const char* path, const char* section, const char* key, const char* value) {
  if (value == nullptr) return -1;
  return recordChange(path, section, key, {value, mvini::ValueForm::Text});
}

int IniWriteDefault(const char* path, const char* section, const char* key, const char* value) {
  if (!valid(path) || !valid(section) || !valid(key) || value == nullptr) return -1;
  return cache().WithFile(path, [&](CachedFile& f) {
    f.pending.RecordDefault(f.disk, f.view, section, key, value);
    return 0;
  });
}

namespace {
int writeList(const char* path, const char* section, const char* prefix, const std::vector<IniListItem>& items,
              bool takeOutOthers) {
  if (!valid(path) || !valid(section) || !valid(prefix)) return -1;
  std::vector<mvini::ListItem> list;
  for (const IniListItem& item : items) {
    if (!mvini::FoldedName(item.key).starts_with(mvini::FoldedName(prefix))) return -1;
    list.push_back({item.key, {item.value, item.integer ? mvini::ValueForm::Int : mvini::ValueForm::Text}});
  }
  return cache().WithFile(path, [&](CachedFile& f) {
    f.pending.RecordList(f.disk, f.view, section, prefix, list, takeOutOthers);
    return 0;
  });
}
}  // namespace

int IniWriteList(const char* path, const char* section, const char* prefix, const std::vector<IniListItem>& items) {
  return writeList(path, section, prefix, items, true);
}

int IniWriteTable(const char* path, const char* section, const char* prefix, const std::vector<IniListItem>& items) {
  return writeList(path, section, prefix, items, false);
}

int IniPutFirst(const char* path, const char* section, const char* prefix, const char* value, int searched,
                const char* missingMarker) {
  if (!valid(path) || !valid(section) || !valid(prefix) || !valid(value)) return -1;
  return cache().WithFile(path, [&](CachedFile& f) {
    f.pending.RecordPutFirst(f.disk, f.view, section, prefix, value, searched, missingMarker ? missingMarker : "");
    return 0;
  });
}

int IniDeleteKey(const char* path, const char* section, const char* key) {
  return recordChange(path, section, key, {std::nullopt, mvini::ValueForm::Text});
}

int IniWriteInt(const char* path, const char* section, const char* key, int value) {
  return recordChange(path, section, key, {std::to_string(value), mvini::ValueForm::Int});
}

int IniWriteDouble(const char* path, const char* section, const char* key, double value) {
  return recordChange(path, section, key, {FormatDoubleC(value), mvini::ValueForm::Double});
}

int IniFlush(const char* path) { return valid(path) ? cache().Flush(path) : -1; }

int IniFlushAll(void) { return cache().FlushAll(); }

std::vector<IniUnsavedFile> IniUnsavedFiles() { return cache().Unsaved(); }

void IniDiscard(const char* path) {
  if (valid(path)) cache().Discard(path);
}
