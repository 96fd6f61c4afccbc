/*
 * Builds the reference-tool helpers: a temporary folder that deletes itself, shell and Python runs
 * that capture what they print, whole-file reads and writes, and stat-based reads of permission
 * bits, times and inodes. RunPython writes its script into a TempDir and hands it to RunCommand,
 * so the script and its folder are gone once it returns. All times are nanoseconds since the
 * epoch, built from the stat fields by Ns.
 */
#include "reference_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

namespace mvtest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mvtest-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable buffer; on failure
  // path_ stays empty and the destructor removes nothing.
  char* made = mkdtemp(pattern.data());
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

int RunCommand(const std::string& command, std::string* output) {
  // The 2>&1 sends standard error into the same pipe, so output gets both streams in the order
  // they were written.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buffer{};
  size_t n;
  // The pipe is read to its end even when output is null, so the command never blocks on a full
  // pipe while pclose waits for it.
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    if (output) output->append(buffer.data(), n);
  }
  int status = pclose(pipe);
  // A command ended by a signal, or a failed pclose, reports -1, the same as a failed popen.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunPython(const std::string& code, const std::vector<std::string>& args, std::string* output) {
  TempDir dir;
  std::string script = dir.file("script.py");
  {
    std::ofstream out(script);
    out << code;
  }
  std::string command = "/usr/bin/python3 '" + script + "'";
  for (const auto& arg : args) command += " '" + arg + "'";
  return RunCommand(command, output);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> FileNames(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  // The 07777 mask keeps the setuid, setgid and sticky bits with rwx and drops the file-type bits.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool AgeFile(const std::string& path) {
  // utimensat takes the access time first and the modification time second; flags 0 follows
  // symbolic links.
  const struct timespec times[2] = {{959817600, 987654321}, {978307200, 123456789}};  // 2000-06-01, 2001-01-01
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

namespace {
// For example, tv_sec 2 and tv_nsec 5 give 2000000005.
int64_t Ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

FileTimes TimesOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {-1, -1};
  return {Ns(st.st_atim), Ns(st.st_mtim)};
}

std::ostream& operator<<(std::ostream& out, const FileTimes& times) {
  return out << "accessed " << times.accessedNs << " ns, modified " << times.modifiedNs << " ns";
}

// Goes through StampOf, so a file that cannot be looked at reads -1.
int64_t ModifiedNs(const std::string& path) { return StampOf(path).modifiedNs; }

FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {0, -1};
  return {static_cast<uint64_t>(st.st_ino), Ns(st.st_mtim)};
}

}  // namespace mvtest
