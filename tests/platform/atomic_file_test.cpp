// Files written in pieces that replace their target only when complete:
// through symbolic links to the file they name, with the old file's
// permissions, and never over a file that may not be written; while they
// are written, with an unnamed temporary file where the file system allows
// (nothing beside the target, even when the writer is killed) and a named
// one where not.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "child_process.h"
#include "failure_injection.h"
#include "mvplatform/fileio.h"
#include "reference_tools.h"
#include "unprivileged.h"

namespace {
namespace fs = std::filesystem;
using mvtest::TempFiles;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!'};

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

const char* NameOf(TempFiles temps) { return temps == TempFiles::Unnamed ? "Unnamed" : "NamedOnly"; }

// With either kind of temporary file.
class AtomicTarget : public ::testing::TestWithParam<std::tuple<Target, TempFiles>> {};

TEST_P(AtomicTarget, WritesTheFileThePathNamesOrRefusesIt) {
  const Target& t = std::get<0>(GetParam());
  if (std::string(t.name) == "ReadOnlyFileForRoot" && ::geteuid() != 0) GTEST_SKIP() << "not root";
  const mvtest::FailNthFileStep temps(0, std::get<1>(GetParam()));
  mvtest::TempDir dir;
  t.make(dir.path());
  const std::string path = dir.file("save.dat");
  const bool wasLink = fs::is_symlink(path);
  const std::set<std::string> before = mvtest::FileNames(dir.path());
  errno = 0;
  const int rc = Write(path);
  if (t.written == nullptr) {
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(errno, t.error);
  } else {
    ASSERT_EQ(rc, 0) << std::strerror(errno);
    EXPECT_EQ(mvtest::ReadBytes(dir.file(t.written)), kNew);
    const mode_t umask = ::umask(0);
    ::umask(umask);
    EXPECT_EQ(mvtest::ModeOf(dir.file(t.written)), t.mode != 0 ? t.mode : 0666 & ~umask);
  }
  EXPECT_EQ(fs::is_symlink(path), wasLink) << "a link stays a link";
  std::set<std::string> after = before;
  if (t.written != nullptr && std::string(t.written).find('/') == std::string::npos) after.insert(t.written);
  EXPECT_EQ(mvtest::FileNames(dir.path()), after) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Targets, AtomicTarget,
                         ::testing::Combine(::testing::ValuesIn(kTargets),
                                            ::testing::Values(TempFiles::Unnamed, TempFiles::NamedOnly)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
                         });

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
    EXPECT_EQ(mvtest::FileNames(dir.path()), std::set<std::string>{"pieces.bin"});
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
  for (TempFiles temps : {TempFiles::Unnamed, TempFiles::NamedOnly}) {
    const mvtest::FailNthFileStep kind(0, temps);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + NameOf(temps));
      const std::string path = dir.file(c.name);
      mvtest::WriteBytes(path, kOld);
      ::chmod(path.c_str(), c.mode);
      if (root && c.own) {
        ASSERT_EQ(::chown(path.c_str(), mvtest::kNobody, mvtest::kNobody), 0);
      }
      if (!root && !c.own) continue;  // no other user's file can be made
      const std::optional<int> result = mvtest::RunUnprivileged([&] { return Write(path) == 0 ? 0 : errno; });
      if (!result) GTEST_SKIP() << "cannot run as an unprivileged user";
      EXPECT_EQ(*result, c.writable ? 0 : EACCES);
      EXPECT_EQ(mvtest::ReadBytes(path), c.writable ? kNew : kOld);
      EXPECT_EQ(mvtest::ModeOf(path), c.mode);
      struct stat st {};
      ::stat(path.c_str(), &st);
      if (root) {
        EXPECT_EQ(st.st_uid, c.own ? mvtest::kNobody : 0u) << "the owner is kept";
      }
    }
  }
  EXPECT_EQ(mvtest::FileNames(dir.path()), (std::set<std::string>{"others.dat", "private.dat", "readonly.dat"}));
}

// What a writer left in the folder as it went: the most files seen beside
// the target between its pieces, whether the target kept the old bytes all
// the while, the results of its calls, and the folder and target after.
struct Watched {
  int mostBeside;
  bool oldKeptWhileWriting;
  bool begun;
  bool written;
  int commit;
  int besideAfter;
  bool targetAsExpected;
};

int FilesBeside(const std::string& dir, const std::string& name) {
  std::set<std::string> names = mvtest::FileNames(dir);
  return static_cast<int>(names.size()) - static_cast<int>(names.erase(name));
}

// Writes a file in pieces that reach the disk over `name` in `dir`, which
// holds the old bytes, then commits or abandons it.
Watched WriteWatchingTheFolder(const std::string& dir, const std::string& name, bool commit) {
  const std::string path = dir + "/" + name;
  mvtest::WriteBytes(path, kOld);
  Watched w{0, true, false, true, 0, 0, false};
  AtomicFile* file = AtomicFileBegin(path.c_str());
  w.begun = file != nullptr;
  if (!w.begun) return w;
  std::vector<uint8_t> expected;
  const std::vector<uint8_t> piece(200000, 0x5a);  // larger than the writer's buffer
  for (int i = 0; i < 4; ++i) {
    w.written = w.written && AtomicFileWrite(file, piece.data(), piece.size()) == 0;
    expected.insert(expected.end(), piece.begin(), piece.end());
    w.mostBeside = std::max(w.mostBeside, FilesBeside(dir, name));
    w.oldKeptWhileWriting = w.oldKeptWhileWriting && mvtest::ReadBytes(path) == kOld;
  }
  if (commit) {
    w.commit = AtomicFileCommit(file);
  } else {
    AtomicFileAbandon(file);
  }
  w.besideAfter = FilesBeside(dir, name);
  w.targetAsExpected = mvtest::ReadBytes(path) == (commit ? expected : kOld);
  return w;
}

// The child's own view of the mounts, with an empty folder over /proc, as
// in a container or a chroot without it.
bool HideProc() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

void ExpectCleanReplacement(const Watched& w, int besideWhileWriting) {
  ASSERT_TRUE(w.begun);
  EXPECT_TRUE(w.written);
  EXPECT_EQ(w.mostBeside, besideWhileWriting);
  EXPECT_TRUE(w.oldKeptWhileWriting);
  EXPECT_EQ(w.commit, 0);
  EXPECT_EQ(w.besideAfter, 0);
  EXPECT_TRUE(w.targetAsExpected);
}

// Where the file system makes unnamed files, nothing but the target is in
// the folder at any moment; on a file system without them (refused as one
// would) one named file is beside the target while it is written.
// Committed or abandoned, only the target is left.
TEST(AtomicFile, WhileWritingOnlyTheOldFileIsInTheFolderWhereTheFileSystemAllows) {
  mvtest::TempDir dir;
  if (!mvtest::TakesUnnamedFiles(dir.path())) GTEST_SKIP() << "the test folder takes no unnamed files";
  for (TempFiles temps : {TempFiles::Unnamed, TempFiles::NamedOnly}) {
    for (bool commit : {true, false}) {
      SCOPED_TRACE(std::string(NameOf(temps)) + (commit ? ", committed" : ", abandoned"));
      const mvtest::FailNthFileStep kind(0, temps);
      ExpectCleanReplacement(WriteWatchingTheFolder(dir.path(), "save.dat", commit),
                              temps == TempFiles::Unnamed ? 0 : 1);
    }
  }
}

// A process without /proc cannot name an unnamed file at the end: a named
// one serves from the start.
TEST(AtomicFile, WithoutProcANamedTemporaryFileServes) {
  mvtest::TempDir dir;
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "abandoned");
    const std::optional<Watched> w = mvtest::RunInChild<Watched>(
        HideProc, [&] { return WriteWatchingTheFolder(dir.path(), "save.dat", commit); });
    if (!w) GTEST_SKIP() << "no mount namespace of our own";
    ExpectCleanReplacement(*w, 1);
  }
}

// A failure at any step leaves the old file and nothing beside it, and the
// call that met it says so: a commit tells the bytes (-1) from the name (-2).
TEST(AtomicFile, AFailureAtAnyStepIsToldByTheCallThatMetIt) {
  mvtest::TempDir dir;
  const std::string path = dir.file("save.dat");
  const std::vector<uint8_t> piece(100000, 0x3c);
  for (TempFiles temps : {TempFiles::Unnamed, TempFiles::NamedOnly}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(NameOf(temps)) + ", failure " + std::to_string(n));
      mvtest::WriteBytes(path, kOld);
      const mvtest::FailNthFileStep fail(n, temps);
      AtomicFile* file = AtomicFileBegin(path.c_str());
      const bool wrote = file != nullptr && AtomicFileWrite(file, piece.data(), piece.size()) == 0;
      int commit = 1;
      if (wrote) {
        commit = AtomicFileCommit(file);
      } else if (file != nullptr) {
        AtomicFileAbandon(file);
      }
      if (!fail.Failed()) {
        EXPECT_EQ(commit, 0);
        EXPECT_EQ(mvtest::ReadBytes(path), piece);
        break;
      }
      switch (fail.FailedStep()) {
        case FILE_STEP_CREATE: EXPECT_EQ(file, nullptr); break;
        case FILE_STEP_WRITE: EXPECT_FALSE(wrote); break;
        case FILE_STEP_SYNC: EXPECT_EQ(commit, -1); break;
        case FILE_STEP_LINK:
        case FILE_STEP_RENAME: EXPECT_EQ(commit, -2); break;
        default: ADD_FAILURE() << "step " << fail.FailedStep();
      }
      EXPECT_EQ(errno, ENOSPC);
      EXPECT_EQ(mvtest::ReadBytes(path), kOld);
      EXPECT_EQ(mvtest::FileNames(dir.path()), std::set<std::string>{"save.dat"});
      ASSERT_LT(n, 10) << "a step fails for good";
    }
  }
}

// A writer killed in the middle of a large file: the old file is whole and
// nothing is left beside it.
TEST(AtomicFile, AWriterKilledMidwayLeavesOnlyTheOldFile) {
  mvtest::TempDir dir;
  if (!mvtest::TakesUnnamedFiles(dir.path())) GTEST_SKIP() << "the test folder takes no unnamed files";
  const std::string path = dir.file("large.bmp");
  std::vector<uint8_t> old(3 << 20);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 13 >> 3);
  mvtest::WriteBytes(path, old);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Half of a larger file, then wait for the end.
    ::close(ready[0]);
    AtomicFile* file = AtomicFileBegin(path.c_str());
    const std::vector<uint8_t> piece(1 << 20, 0xa5);
    bool ok = file != nullptr;
    for (int i = 0; ok && i < 8; ++i) ok = AtomicFileWrite(file, piece.data(), piece.size()) == 0;
    const char said = ok ? 'y' : 'n';
    (void)!::write(ready[1], &said, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char said = 0;
  const bool heard = ::read(ready[0], &said, 1) == 1;
  ::close(ready[0]);
  const std::set<std::string> whileWriting = mvtest::FileNames(dir.path());
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(heard && said == 'y') << "the writer did not get halfway";
  EXPECT_EQ(whileWriting, std::set<std::string>{"large.bmp"});
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(mvtest::FileNames(dir.path()), std::set<std::string>{"large.bmp"});
  EXPECT_TRUE(mvtest::ReadBytes(path) == old) << "the old file is not whole";
}

}  // namespace

namespace {

// A name of `bytes` bytes: "a" and then Japanese characters of three bytes
// each, so that most cuts would fall inside a character.
std::string LongName(size_t bytes) {
  std::string name((bytes - 1) % 3 + 1, 'a');
  while (name.size() < bytes) name += "画";
  return name;
}

bool IsUtf8(const std::string& text) { return QString::fromUtf8(text).toUtf8() == QByteArray::fromStdString(text); }

// Names up to the file system's limit take a save, new or over an old file,
// with either kind of temporary file; a temporary name is cut to fit, at a
// character's boundary.
TEST(AtomicFile, NamesUpToTheLimitSaveAndTemporaryNamesFitIt) {
  const long limit = ::pathconf(mvtest::TempDir().path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 0);
  for (size_t bytes : {size_t{230}, size_t{250}, static_cast<size_t>(limit)}) {
    mvtest::TempDir dir;
    const std::string name = LongName(bytes);
    const std::string path = dir.file(name);
    for (TempFiles temps : {TempFiles::Unnamed, TempFiles::NamedOnly}) {
      for (bool exists : {false, true}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes, " + NameOf(temps) + (exists ? ", over a file" : ", new"));
        const mvtest::FailNthFileStep kind(0, temps);
        ::unlink(path.c_str());
        if (exists) mvtest::WriteBytes(path, kOld);
        AtomicFile* file = AtomicFileBegin(path.c_str());
        ASSERT_NE(file, nullptr) << std::strerror(errno);
        ASSERT_EQ(AtomicFileWrite(file, kNew.data(), kNew.size()), 0);
        ASSERT_EQ(AtomicFileFlush(file), 0);
        for (const std::string& seen : mvtest::FileNames(dir.path())) {
          if (seen == name) continue;
          EXPECT_LE(seen.size(), static_cast<size_t>(limit));
          EXPECT_TRUE(IsUtf8(seen)) << "cut inside a character";
          EXPECT_EQ(name.compare(0, seen.find(".tmp"), seen, 0, seen.find(".tmp")), 0) << "not the target's name";
        }
        ASSERT_EQ(AtomicFileCommit(file), 0) << std::strerror(errno);
        EXPECT_EQ(mvtest::ReadBytes(path), kNew);
        EXPECT_EQ(mvtest::FileNames(dir.path()), std::set<std::string>{name});
      }
    }
  }
}

// A file with two names is written in place: nothing of the old file
// changes and nothing is made beside it until the commit, which reserves
// the space first; a reservation that fails, a first write over the old
// bytes that fails, or a writer abandoned, leaves the old bytes under both
// names. The commit's steps come in that order.
TEST(AtomicFile, AFileWithTwoNamesIsWrittenInPlaceOnlyOnceItsSpaceIsHad) {
  mvtest::TempDir dir;
  const std::string path = dir.file("one.dat");
  const std::string other = dir.file("two.dat");
  const std::vector<uint8_t> piece(300000, 0x6b);  // larger than any buffer of the writer
  std::vector<int> failedSteps;
  for (int n = 0; n < 10; ++n) {  // 0: abandoned
    SCOPED_TRACE(n);
    ::unlink(other.c_str());
    mvtest::WriteBytes(path, kOld);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const unsigned incompleteBefore = FileWritesLeftIncomplete();
    const mvtest::FailNthFileStep fail(n);
    AtomicFile* file = AtomicFileBegin(path.c_str());
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(AtomicFileWrite(file, piece.data(), piece.size()), 0);
    ASSERT_EQ(AtomicFileFlush(file), 0);
    EXPECT_EQ(mvtest::ReadBytes(path), kOld) << "changed before the commit";
    EXPECT_EQ(mvtest::FileNames(dir.path()), (std::set<std::string>{"one.dat", "two.dat"}));
    if (n == 0) {
      AtomicFileAbandon(file);
      EXPECT_EQ(mvtest::ReadBytes(path), kOld);
      continue;
    }
    const int rc = AtomicFileCommit(file);
    EXPECT_EQ(mvtest::FileNames(dir.path()), (std::set<std::string>{"one.dat", "two.dat"}));
    EXPECT_EQ(mvtest::ReadBytes(other), mvtest::ReadBytes(path)) << "one file, two names";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    if (!fail.Failed()) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(st.st_size, static_cast<off_t>(4 * piece.size()));
      break;
    }
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(errno, ENOSPC);
    failedSteps.push_back(fail.FailedStep());
    const bool refused = fail.FailedStep() == FILE_STEP_RESERVE || fail.FailedStep() == FILE_STEP_OVERWRITE;
    if (refused) {
      EXPECT_EQ(mvtest::ReadBytes(path), kOld);
    }
    EXPECT_EQ(FileWritesLeftIncomplete(), incompleteBefore + (refused ? 0 : 1));
  }
  // The content is written in pieces of a megabyte at most: 1.2 MB in two,
  // the first over the old bytes, the second past them.
  EXPECT_EQ(failedSteps, (std::vector<int>{FILE_STEP_RESERVE, FILE_STEP_OVERWRITE, FILE_STEP_WRITE, FILE_STEP_SYNC}));
}

// On a file system that cannot reserve space, a file written in place gets
// the part of the new content past its old end first, flushed to the disk,
// and only then the rest over its old bytes: a failure up to the first
// write over them leaves the file as it was (content, length, modification
// time); one after it fails the commit and is counted as a file left
// incomplete. New content no longer than the old needs no new block and
// goes straight over it, then the file is cut to its new length.
TEST(AtomicFile, WithoutReservationsTheTailIsMadeRealBeforeTheOldBytesChange) {
  struct Case {
    const char* name;
    size_t oldBytes;
    size_t newBytes;
    std::vector<int> steps;  // in the order the commit takes them
    int lastBeforeChange;    // how many of them come before an old byte changes
  };
  // 1.2 MB of content is held in two pieces of a megabyte at most.
  const Case cases[] = {
      {"Longer", 5000, 1200000,
       {FILE_STEP_RESERVE, FILE_STEP_WRITE, FILE_STEP_WRITE, FILE_STEP_SYNC, FILE_STEP_OVERWRITE, FILE_STEP_SYNC}, 5},
      {"NoLonger", 5000, 4000, {FILE_STEP_RESERVE, FILE_STEP_OVERWRITE, FILE_STEP_TRUNCATE, FILE_STEP_SYNC}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mvtest::TempDir dir;
    const std::string path = dir.file("one.dat");
    const std::string other = dir.file("two.dat");
    const std::vector<uint8_t> old(c.oldBytes, 'o');
    const std::vector<uint8_t> content(c.newBytes, 'n');
    std::vector<int> steps;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(n);
      ::unlink(other.c_str());
      mvtest::WriteBytes(path, old);
      ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
      mvtest::AgeFile(path);
      const mvtest::FileTimes times = mvtest::TimesOf(path);
      const unsigned incompleteBefore = FileWritesLeftIncomplete();
      const mvtest::FailNthFileStep fail(n, mvtest::TempFiles::Unnamed, mvtest::Reservations::Unavailable);
      AtomicFile* file = AtomicFileBegin(path.c_str());
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(AtomicFileWrite(file, content.data(), content.size()), 0);
      const int rc = AtomicFileCommit(file);
      const mvtest::FileTimes after = mvtest::TimesOf(path);
      EXPECT_EQ(mvtest::FileNames(dir.path()), (std::set<std::string>{"one.dat", "two.dat"}));
      if (!fail.Failed()) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(mvtest::ReadBytes(other), content);
        EXPECT_EQ(FileWritesLeftIncomplete(), incompleteBefore);
        break;
      }
      steps.push_back(fail.FailedStep());
      EXPECT_EQ(rc, -1);
      if (n <= c.lastBeforeChange) {
        EXPECT_EQ(after, times) << "a refused save moved the times";
        EXPECT_EQ(mvtest::ReadBytes(other), old) << "changed by a refused save";
        EXPECT_EQ(FileWritesLeftIncomplete(), incompleteBefore);
      } else {
        EXPECT_EQ(FileWritesLeftIncomplete(), incompleteBefore + 1) << "an incomplete file not told";
      }
    }
    EXPECT_EQ(steps, c.steps);
  }
}

// A file that a new file replaces keeps its extended attributes: the new
// file takes them.
TEST(AtomicFile, ExtendedAttributesStayWithTheFile) {
  mvtest::TempDir dir;
  const std::string path = dir.file("tagged.dat");
  mvtest::WriteBytes(path, kOld);
  if (::setxattr(path.c_str(), "user.origin", "camera", 6, 0) != 0) GTEST_SKIP() << "no user attributes here";
  struct stat old {};
  ::stat(path.c_str(), &old);
  ASSERT_EQ(Write(path), 0);
  EXPECT_EQ(mvtest::ReadBytes(path), kNew);
  char value[16] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.origin", value, sizeof value), 6);
  EXPECT_STREQ(value, "camera");
  struct stat now {};
  ::stat(path.c_str(), &now);
  EXPECT_NE(now.st_ino, old.st_ino) << "a file of one name that a new file can stand in for is replaced";
  EXPECT_EQ(mvtest::FileNames(dir.path()), std::set<std::string>{"tagged.dat"});
}

}  // namespace
