// Files written in pieces that replace their target only when complete:
// through symbolic links to the file they name, with the old file's
// permissions, and never over a file that may not be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mvplatform/fileio.h"
#include "reference_tools.h"
#include "unprivileged.h"

namespace {
namespace fs = std::filesystem;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!'};

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

int Write(const std::string& path) { return WriteFileAtomic(path.c_str(), kNew.data(), kNew.size()); }

struct Target {
  const char* name;
  std::function<void(const std::string& dir)> make;  // what is there before
  const char* written;  // the file that takes the new bytes; null: refused
  unsigned mode;        // its permissions after, 0: as the umask gives
  int error;            // errno of a refusal
};

const Target kTargets[] = {
    {"NewFile", [](const std::string&) {}, "save.dat", 0, 0},
    {"PrivateFile",
     [](const std::string& d) {
       mvtest::WriteBytes(d + "/save.dat", kOld);
       ::chmod((d + "/save.dat").c_str(), 0600);
     },
     "save.dat", 0600, 0},
    {"ReadOnlyFileForRoot",
     [](const std::string& d) {
       mvtest::WriteBytes(d + "/save.dat", kOld);
       ::chmod((d + "/save.dat").c_str(), 0444);
     },
     "save.dat", 0444, 0},
    {"LinkToAFile",
     [](const std::string& d) {
       mvtest::WriteBytes(d + "/real.dat", kOld);
       ::chmod((d + "/real.dat").c_str(), 0640);
       fs::create_symlink("real.dat", d + "/save.dat");
     },
     "real.dat", 0640, 0},
    {"ChainOfLinks",
     [](const std::string& d) {
       fs::create_directory(d + "/sub");
       mvtest::WriteBytes(d + "/sub/real.dat", kOld);
       ::chmod((d + "/sub/real.dat").c_str(), 0600);
       fs::create_symlink("real.dat", d + "/sub/middle.dat");     // relative to sub/
       fs::create_symlink(d + "/sub/middle.dat", d + "/save.dat");  // absolute
     },
     "sub/real.dat", 0600, 0},
    {"DanglingLink", [](const std::string& d) { fs::create_symlink("made.dat", d + "/save.dat"); }, "made.dat", 0,
     0},
    {"Folder", [](const std::string& d) { fs::create_directory(d + "/save.dat"); }, nullptr, 0, EISDIR},
    {"NamedPipe", [](const std::string& d) { ::mkfifo((d + "/save.dat").c_str(), 0644); }, nullptr, 0, EINVAL},
    {"LinkLoop",
     [](const std::string& d) {
       fs::create_symlink("other.dat", d + "/save.dat");
       fs::create_symlink("save.dat", d + "/other.dat");
     },
     nullptr, 0, ELOOP},
};

class AtomicTarget : public ::testing::TestWithParam<Target> {};

TEST_P(AtomicTarget, WritesTheFileThePathNamesOrRefusesIt) {
  const Target& t = GetParam();
  if (std::string(t.name) == "ReadOnlyFileForRoot" && ::geteuid() != 0) GTEST_SKIP() << "not root";
  mvtest::TempDir dir;
  t.make(dir.path());
  const std::string path = dir.file("save.dat");
  const bool wasLink = fs::is_symlink(path);
  const std::set<std::string> before = Listing(dir.path());
  errno = 0;
  const int rc = Write(path);
  if (t.written == nullptr) {
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(errno, t.error);
  } else {
    ASSERT_EQ(rc, 0) << std::strerror(errno);
    EXPECT_EQ(mvtest::ReadBytes(dir.file(t.written)), kNew);
    if (t.mode != 0) {
      EXPECT_EQ(ModeOf(dir.file(t.written)), t.mode);
    }
  }
  EXPECT_EQ(fs::is_symlink(path), wasLink) << "a link stays a link";
  std::set<std::string> after = before;
  if (t.written != nullptr && std::string(t.written).find('/') == std::string::npos) after.insert(t.written);
  EXPECT_EQ(Listing(dir.path()), after) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Targets, AtomicTarget, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, PiecesOfAnySizeMakeTheFileAndAnAbandonedOneLeavesTheOld) {
  mvtest::TempDir dir;
  const std::string path = dir.file("pieces.bin");
  mvtest::WriteBytes(path, kOld);
  std::vector<uint8_t> expected;
  for (bool commit : {false, true}) {
    AtomicFile* file = AtomicFileBegin(path.c_str());
    ASSERT_NE(file, nullptr);
    expected.clear();
    // Small pieces that stay in the buffer, one that fills it past the
    // end, and one larger than it.
    for (size_t n : {size_t{1}, size_t{100}, size_t{70000}, size_t{3}, size_t{200000}, size_t{65536}}) {
      std::vector<uint8_t> piece(n);
      for (size_t i = 0; i < n; ++i) piece[i] = static_cast<uint8_t>(expected.size() + i * 7);
      ASSERT_EQ(AtomicFileWrite(file, piece.data(), n), 0);
      expected.insert(expected.end(), piece.begin(), piece.end());
    }
    if (commit) {
      ASSERT_EQ(AtomicFileCommit(file), 0);
    } else {
      AtomicFileAbandon(file);
    }
    EXPECT_EQ(mvtest::ReadBytes(path), commit ? expected : kOld);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"pieces.bin"});
  }
}

// As a user the permissions apply to: a file that user may not write is
// refused as opening it for writing would be, one the user may write is
// replaced and keeps its permissions.
TEST(AtomicFile, AFileTheUserMayNotWriteIsRefusedAndKept) {
  mvtest::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);  // a folder anyone may write
  struct Case {
    const char* name;
    unsigned mode;
    bool own;  // the file belongs to the unprivileged user
    bool writable;
  };
  const Case cases[] = {{"readonly.dat", 0444, true, false},
                        {"others.dat", 0644, false, false},
                        {"private.dat", 0600, true, true}};
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    mvtest::WriteBytes(path, kOld);
    ::chmod(path.c_str(), c.mode);
    if (root && c.own) ASSERT_EQ(::chown(path.c_str(), mvtest::kNobody, mvtest::kNobody), 0);
    if (!root && !c.own) continue;  // no other user's file can be made
    const std::optional<int> result = mvtest::RunUnprivileged([&] { return Write(path) == 0 ? 0 : errno; });
    if (!result) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(*result, c.writable ? 0 : EACCES);
    EXPECT_EQ(mvtest::ReadBytes(path), c.writable ? kNew : kOld);
    EXPECT_EQ(ModeOf(path), c.mode);
    struct stat st {};
    ::stat(path.c_str(), &st);
    if (root) EXPECT_EQ(st.st_uid, c.own ? mvtest::kNobody : 0u) << "the owner is kept";
  }
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"others.dat", "private.dat", "readonly.dat"}));
}

}  // namespace
