// Running independent reference tools (Debian's Python with numpy, scipy,
// Pillow and OpenCV) from tests, with files in a private temporary folder.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace mvtest {

// A folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs a shell command; returns its exit status and appends what it printed
// (standard output and error) to *output when given.
int RunCommand(const std::string& command, std::string* output = nullptr);

// Runs `code` with /usr/bin/python3, its arguments after it; returns the exit
// status and appends what it printed to *output when given.
int RunPython(const std::string& code, const std::vector<std::string>& args = {},
              std::string* output = nullptr);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
// The file's bytes as text (empty when it cannot be read).
std::string ReadText(const std::string& path);
// The names of the entries of a folder.
std::set<std::string> FileNames(const std::string& dir);
// A file's permission bits (07777); 0 when it cannot be looked at.
unsigned ModeOf(const std::string& path);
// Sets a file's modification time well into the past, so that any write
// to it shows, and its access time to another such time, so that a check of
// it does not hang on how the file system keeps access times (false when
// they cannot be set); ModifiedNs reads the modification time back (-1
// when it cannot be looked at).
bool AgeFile(const std::string& path);
int64_t ModifiedNs(const std::string& path);
// A file's access and modification times in nanoseconds; -1 when it cannot
// be looked at. Read them before the file's bytes: a read may move the
// access time.
struct FileTimes {
  int64_t accessedNs;
  int64_t modifiedNs;
  bool operator==(const FileTimes&) const = default;
};
FileTimes TimesOf(const std::string& path);
std::ostream& operator<<(std::ostream& out, const FileTimes& times);
// What shows that a file was written again: a new file in its place, or a
// new modification time. Zero and -1 when it cannot be looked at.
struct FileStamp {
  uint64_t inode;
  int64_t modifiedNs;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

}  // namespace mvtest
