// Saves onto a disk that is full: a small file system of the test's own
// (a tmpfs, or an ext4 or ext2 image loop-mounted, in a mount namespace of
// its own), nearly filled, takes a save over a file with one name (which a
// new file replaces) and over a file with two (which is written in place). The save is refused with its
// message, the old file stays whole under every name, with its access and
// modification times, and nothing is left beside it; once there is room,
// the same save succeeds. On a disk whose file system cannot reserve space
// (ext2), a save over a file with two names at every level of free space
// around what the picture needs leaves the old file or the whole new one;
// so does a save over a picture stored with holes, on ext2, ext3 (files
// without extents) and ext4.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "unprivileged.h"
#include "frontends_fixture.h"
#include "reference_tools.h"

namespace {
using namespace frontendstest;

enum class Disk { Tmpfs, Ext4, Ext2, Ext3 };
constexpr const char* kDiskName[] = {"Tmpfs", "Ext4", "Ext2", "Ext3"};

// The blocks of the file system that holds `path` that a file may still
// take (ext4 keeps some for itself even without blocks for root alone),
// and their size.
unsigned long long FreeBlocks(const fs::path& path) {
  struct statvfs s {};
  return ::statvfs(path.c_str(), &s) == 0 ? s.f_bavail : 0;
}
size_t BlockBytes(const fs::path& path) {
  struct statvfs s {};
  return ::statvfs(path.c_str(), &s) == 0 ? s.f_frsize : 4096;
}

// Fills `disk` until exactly `blocks` of its blocks are free: one large
// file to come near, then files of one block each (a folder that grows
// takes a block of its own: one file less makes up for it).
bool FillUntilFree(const fs::path& disk, unsigned long long blocks) {
  const size_t block = BlockBytes(disk);
  unsigned long long free = FreeBlocks(disk);
  if (free < blocks) return false;
  if (free > blocks + 32)
    mvtest::WriteBytes((disk / "filler").string(), std::vector<uint8_t>((free - blocks - 32) * block, 1));
  for (int i = 0; (free = FreeBlocks(disk)) > blocks; ++i) {
    mvtest::WriteBytes((disk / ("filler" + std::to_string(i))).string(), std::vector<uint8_t>(block, 2));
    if (FreeBlocks(disk) >= free) return false;  // no room for files any more
  }
  if (free + 1 == blocks) fs::remove(disk / "filler0");
  return FreeBlocks(disk) == blocks;
}

// Makes `image` a file system of `disk`'s kind with 1 KiB blocks (none for
// the tmpfs, which is made where it is mounted), of `size` (by default 1M
// for ext2, 4M for the others); false where the tools to make one are
// missing. Ext3 files have no extents: its file system cannot reserve space
// either.
bool MakeDisk(Disk disk, const fs::path& image, const char* size = nullptr) {
  if (disk == Disk::Tmpfs) return true;
  fs::remove(image);
  constexpr const char* kMkfs[] = {"", "ext4 -O ^has_journal", "ext2", "ext3"};
  if (size == nullptr) size = disk == Disk::Ext2 ? "1M" : "4M";
  const std::string mkfs = std::string("truncate -s ") + size + " '" + image.string() + "' && mkfs." +
                           kMkfs[static_cast<int>(disk)] + " -q -F -b 1024 -m 0 -N 128 '" + image.string() +
                           "' >/dev/null 2>&1";
  return ::system(mkfs.c_str()) == 0;
}

// In a child process: mounts the disk at `at` in a mount namespace of the
// child's own, so that it goes with the child.
bool MountDisk(Disk disk, const fs::path& image, const fs::path& at) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (disk == Disk::Tmpfs) return ::mount("none", at.c_str(), "tmpfs", 0, "size=64k") == 0;  // 16 pages of 4 KB
  const std::string mount = "mount -o loop '" + image.string() + "' '" + at.string() + "' 2>/dev/null";
  return ::system(mount.c_str()) == 0;
}

// What the child saw, as plain data.
struct FullDiskRun {
  bool filled;
  bool refusedAsTold;  // -321 and its message, the name kept
  bool oldKept;        // every name holds the old bytes
  bool timeKept;       // and the file its access and modification times
  bool nothingBeside;  // the folder holds what it held
  bool savedWithRoom;  // after the filler went
  bool imageEverywhere;
  bool linksKept;
};

class FullDiskSave : public FrontEndsTest, public ::testing::WithParamInterface<std::tuple<int, bool, Disk>> {};

TEST_P(FullDiskSave, LeavesTheOldFileWholeAndSavesOnceThereIsRoom) {
  const auto [format, twoNames, kind] = GetParam();
  const std::string suffix = kFormatSuffix[format];
  StartWith(Pattern(100, 100, 8, 3, 9));  // about 30 KB in every format
  ASSERT_EQ(front->SaveFile(Path(("ref" + suffix).c_str()), format), 0);
  const std::vector<uint8_t> expected = mvtest::ReadBytes(Path(("ref" + suffix).c_str()));
  doc->FileName = "/before.bmp";
  const fs::path image = root / "disk.img";
  const fs::path disk = root / "disk";
  fs::create_directory(disk);
  if (!MakeDisk(kind, image)) GTEST_SKIP() << "no tools to make the disk";

  const std::optional<FullDiskRun> run = mvtest::RunInChild<FullDiskRun>(
      [&] { return MountDisk(kind, image, disk); },
      [&] {
        FullDiskRun r{};
        const std::string path = (disk / ("save" + suffix)).string();
        const std::string other = (disk / ("other" + suffix)).string();
        mvtest::WriteBytes(path, kOld);
        if (twoNames) fs::create_hard_link(path, other);
        mvtest::AgeFile(path);
        const mvtest::FileTimes times = mvtest::TimesOf(path);
        // 20 KB are left, less than the image needs.
        r.filled = FillUntilFree(disk, 20480 / BlockBytes(disk));
        const std::set<std::string> before = mvtest::FileNames(disk.string());
        recorder.Clear();
        r.refusedAsTold = front->SaveFile(path, format) == -321 &&
                          recorder.texts() == std::vector<std::string>{"ファイルのセーブできませんでした。(-321)"} &&
                          doc->FileName == "/before.bmp";
        r.timeKept = mvtest::TimesOf(path) == times;  // before a read moves the access time
        r.oldKept = mvtest::ReadBytes(path) == kOld && (!twoNames || mvtest::ReadBytes(other) == kOld);
        r.nothingBeside = mvtest::FileNames(disk.string()) == before;
        for (const std::string& name : before)
          if (name.starts_with("filler")) fs::remove(disk / name);
        r.savedWithRoom = front->SaveFile(path, format) == 0;
        r.imageEverywhere = mvtest::ReadBytes(path) == expected && (!twoNames || mvtest::ReadBytes(other) == expected);
        r.linksKept = fs::hard_link_count(path) == (twoNames ? 2u : 1u);
        return r;
      });
  if (!run) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  ASSERT_TRUE(run->filled);
  EXPECT_TRUE(run->refusedAsTold);
  EXPECT_TRUE(run->oldKept);
  EXPECT_TRUE(run->timeKept);
  EXPECT_TRUE(run->nothingBeside);
  EXPECT_TRUE(run->savedWithRoom);
  EXPECT_TRUE(run->imageEverywhere);
  EXPECT_TRUE(run->linksKept);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, bool, Disk>>& info) {
  return std::string(kDiskName[static_cast<int>(std::get<2>(info.param))]) + kFormatName[std::get<0>(info.param)] +
         (std::get<1>(info.param) ? "TwoNames" : "OneName");
}

INSTANTIATE_TEST_SUITE_P(FormatsRoadsAndDisks, FullDiskSave,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool(),
                                            ::testing::Values(Disk::Tmpfs, Disk::Ext4, Disk::Ext2)),
                         CaseName);

// What a save over a file with two names said, and what it left.
struct SaveOutcome {
  bool saved;          // the save said it succeeded
  bool toldAsRefused;  // -321 and its message, nothing more
  bool oldWhole;       // both names hold the old bytes, its length and times
  bool newWhole;       // both names hold the whole new picture

  // Reads what the two names hold now (the times first: a read may move the
  // access time).
  void ReadNames(const std::string& path, const std::string& other, const std::vector<uint8_t>& old,
                 const std::vector<uint8_t>& expected, const mvtest::FileTimes& times) {
    oldWhole = mvtest::TimesOf(path) == times && mvtest::ReadBytes(path) == old && mvtest::ReadBytes(other) == old;
    newWhole = mvtest::ReadBytes(path) == expected && mvtest::ReadBytes(other) == expected;
  }
};

// The saves and refusals over levels of free space: a save must leave the
// whole new picture, a refusal must say so alone and leave the old one.
struct OutcomeTally {
  int saves = 0;
  int refusals = 0;
  // True for a refusal.
  bool Check(const SaveOutcome& outcome) {
    if (outcome.saved) {
      ++saves;
      EXPECT_TRUE(outcome.newWhole);
      return false;
    }
    ++refusals;
    EXPECT_TRUE(outcome.toldAsRefused);
    EXPECT_TRUE(outcome.oldWhole) << "a part of the new picture, or moved times, where the old one was";
    return true;
  }
  // The levels span both outcomes.
  void ExpectBoth() const {
    EXPECT_GT(refusals, 0);
    EXPECT_GT(saves, 0);
  }
};

struct NearlyFullRun {
  bool filled;
  bool reservesSpace;  // the file system took a reservation after all
  SaveOutcome outcome;
};

class NearlyFullDisk : public FrontEndsTest {};

// A 1 MiB ext2 disk with 1 KiB blocks, which cannot reserve space, holds a
// 654-byte picture with two names; a 180,054-byte picture is saved over it
// with a few blocks of free space more or less than it needs as data (the
// blocks the file system needs for itself come on top).
TEST_F(NearlyFullDisk, ASaveOverAFileWithTwoNamesLeavesTheOldOrTheWholeNewOne) {
  StartWith(Pattern(300, 200, 8, 3, 5));
  ASSERT_EQ(front->SaveFile(Path("ref.bmp"), 1), 0);
  const std::vector<uint8_t> expected = mvtest::ReadBytes(Path("ref.bmp"));
  ASSERT_EQ(expected.size(), 180054u);
  const std::vector<uint8_t> old(654, 'o');
  const fs::path image = root / "disk.img";
  const fs::path disk = root / "disk";
  fs::create_directory(disk);
  const unsigned long long need = (expected.size() + 1023) / 1024 - 1;  // beyond the old file's block
  OutcomeTally tally;
  for (unsigned long long free = need - 4; free <= need + 4; ++free) {
    SCOPED_TRACE("free blocks " + std::to_string(free));
    if (!MakeDisk(Disk::Ext2, image)) GTEST_SKIP() << "no mkfs.ext2";
    const std::optional<NearlyFullRun> run = mvtest::RunInChild<NearlyFullRun>(
        [&] { return MountDisk(Disk::Ext2, image, disk); },
        [&] {
          NearlyFullRun r{};
          const std::string path = (disk / "old.bmp").string();
          const std::string other = (disk / "other.bmp").string();
          mvtest::WriteBytes(path, old);
          fs::create_hard_link(path, other);
          const int probe = ::open((disk / "probe").c_str(), O_WRONLY | O_CREAT, 0600);
          r.reservesSpace = ::fallocate(probe, FALLOC_FL_KEEP_SIZE, 0, 1024) == 0;
          ::close(probe);
          fs::remove(disk / "probe");
          r.filled = FillUntilFree(disk, free);
          mvtest::AgeFile(path);
          const mvtest::FileTimes times = mvtest::TimesOf(path);
          recorder.Clear();
          r.outcome.saved = front->SaveFile(path, 1) == 0;
          r.outcome.toldAsRefused =
              recorder.texts() == std::vector<std::string>{"ファイルのセーブできませんでした。(-321)"};
          r.outcome.ReadNames(path, other, old, expected, times);
          return r;
        });
    if (!run) GTEST_SKIP() << "no loop-mounted disk of the test's own here";
    ASSERT_TRUE(run->filled);
    EXPECT_FALSE(run->reservesSpace);
    tally.Check(run->outcome);
  }
  tally.ExpectBoth();
}

// What a save over a picture with holes did.
struct HoledRun {
  bool filled;
  unsigned long long free;  // the blocks left free
  SaveOutcome outcome;
  long long blocksTaken;    // the file's blocks (of 512 bytes) beyond what it held before
  long long freeTaken;      // the disk's free blocks fewer than before
};

// Levels of free space: so many blocks, or so many more than the file
// needs beyond the blocks it holds.
struct FreeLevel {
  long long blocks;
  bool beyondNeed;
  bool member;  // saved by a user who may write the file but does not own it
};

constexpr uid_t kMember = 4244;

// A 512 x 512 picture, black but for its last rows, copied with its black
// rows left as holes (cp --sparse=always) and given a second name, on a
// 4 MiB disk with 1 KiB blocks, takes a colour picture of the same size: no
// longer than the old one, yet its holes need blocks. With no block free, a
// few hundred, and a few more or less than the file needs beyond the blocks
// it holds, the save leaves the old picture (its length and times) or the
// whole new one under both names, and a refusal says only that the save
// failed. A disk surely short of what the file needs is not asked for a
// block; on ext4 a refusal nearer the need gives back the blocks it
// reserved. A user who may write the file but does not own it is refused
// on a full disk with nothing touched, the times included.
class HoledFileSave : public FrontEndsTest, public ::testing::WithParamInterface<Disk> {};

TEST_P(HoledFileSave, LeavesTheOldPictureOrTheWholeNewOne) {
  const Disk kind = GetParam();
  CMovraImg white = Pattern(512, 512, 8, 3, 1);
  for (int y = 0; y < 500; ++y) std::memset(white.RowPtr(y), 255, 512 * 3);
  StartWith(white);  // inverted: black
  ASSERT_EQ(front->SaveFile(Path("old.bmp"), 1), 0);
  FreshDocument();
  StartWith(Pattern(512, 512, 8, 3, 5));
  ASSERT_EQ(front->SaveFile(Path("new.bmp"), 1), 0);
  doc->FileName = "/before.bmp";
  const std::vector<uint8_t> old = mvtest::ReadBytes(Path("old.bmp"));
  const std::vector<uint8_t> expected = mvtest::ReadBytes(Path("new.bmp"));
  ASSERT_EQ(old.size(), 786486u);
  ASSERT_EQ(expected.size(), old.size());
  const fs::path image = root / "disk.img";
  const fs::path disk = root / "disk";
  fs::create_directory(disk);
  const std::string refused = "ファイルのセーブできませんでした。(-321)";
  std::vector<FreeLevel> levels = {{0, false, false}, {100, false, false}, {300, false, false}, {0, false, true}};
  for (long long more = -3; more <= 12; ++more) levels.push_back({more, true, false});
  OutcomeTally tally;
  for (const FreeLevel& level : levels) {
    SCOPED_TRACE(std::to_string(level.blocks) + (level.beyondNeed ? " blocks beyond the need" : " blocks free") +
                 (level.member ? ", saved by a member of the file's group" : ""));
    if (!MakeDisk(kind, image)) GTEST_SKIP() << "no tools to make the disk";
    const std::optional<HoledRun> run = mvtest::RunInChild<HoledRun>(
        [&] { return MountDisk(kind, image, disk); },
        [&] {
          HoledRun r{};
          const std::string path = (disk / "old.bmp").string();
          const std::string other = (disk / "other.bmp").string();
          const std::string copy = "cp --sparse=always '" + Path("old.bmp") + "' '" + path + "'";
          if (::system(copy.c_str()) != 0) return r;
          fs::create_hard_link(path, other);
          ::chown(path.c_str(), 0, kMember);
          ::chmod(path.c_str(), 0664);
          struct stat st {};
          ::stat(path.c_str(), &st);
          const long long need = static_cast<long long>((old.size() + 1023) / 1024) - st.st_blocks / 2;
          const long long free = level.beyondNeed ? need + level.blocks : level.blocks;
          r.filled = free >= 0 && FillUntilFree(disk, static_cast<unsigned long long>(free));
          r.free = FreeBlocks(disk);
          mvtest::AgeFile(path);
          ::sync();
          const mvtest::FileTimes times = mvtest::TimesOf(path);
          ::stat(path.c_str(), &st);
          const blkcnt_t blocks = st.st_blocks;
          const unsigned long long freeBefore = FreeBlocks(disk);
          const auto save = [&] {
            recorder.Clear();
            const bool saved = front->SaveFile(path, 1) == 0;
            return (saved ? 1 : 0) | (recorder.texts() == std::vector<std::string>{refused} ? 2 : 0);
          };
          const std::optional<int> told = level.member ? mvtest::RunAs(kMember, kMember, {kMember}, save) : save();
          if (!told) return r;
          r.outcome.saved = (*told & 1) != 0;
          r.outcome.toldAsRefused = (*told & 2) != 0;
          ::sync();
          ::stat(path.c_str(), &st);
          r.outcome.ReadNames(path, other, old, expected, times);
          r.blocksTaken = st.st_blocks - blocks;
          r.freeTaken = static_cast<long long>(freeBefore) - static_cast<long long>(FreeBlocks(disk));
          return r;
        });
    if (!run) GTEST_SKIP() << "no loop-mounted disk of the test's own here";
    ASSERT_TRUE(run->filled);
    SCOPED_TRACE(std::to_string(run->free) + " blocks free");
    if (!level.beyondNeed) {
      EXPECT_FALSE(run->outcome.saved) << "the disk is surely short of what the picture needs";
    }
    if (tally.Check(run->outcome)) {
      if (!level.beyondNeed) {
        EXPECT_EQ(run->blocksTaken, 0) << "a disk surely short was asked for blocks";
        EXPECT_EQ(run->freeTaken, 0);
      } else if (kind == Disk::Ext4) {
        // The blocks reserved in the holes are punched out again; an extent
        // tree that grew a block to hold a reservation made in pieces keeps
        // it.
        EXPECT_LE(run->blocksTaken, 2) << "a refused save kept blocks";
        EXPECT_LE(run->freeTaken, 1);
      }
    }
  }
  tally.ExpectBoth();
}

INSTANTIATE_TEST_SUITE_P(Disks, HoledFileSave, ::testing::Values(Disk::Ext2, Disk::Ext3, Disk::Ext4),
                         [](const auto& info) { return std::string(kDiskName[static_cast<int>(info.param)]); });

}  // namespace
