// Saves onto a disk that is full: a small file system of the test's own
// (a tmpfs, or an ext4 or ext2 image loop-mounted, in a mount namespace of
// its own), nearly filled, takes a save over a file with one name (which a
// new file replaces) and over a file with two (which is written in place). The save is refused with its
// message, the old file stays whole under every name, with its
// modification time, and nothing is left beside it; once there is room,
// the same save succeeds. On a disk whose file system cannot reserve space
// (ext2), a save over a file with two names at every level of free space
// around what the picture needs leaves the old file or the whole new one.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "frontends_fixture.h"
#include "reference_tools.h"

namespace {
using namespace frontendstest;

enum class Disk { Tmpfs, Ext4, Ext2 };
constexpr const char* kDiskName[] = {"Tmpfs", "Ext4", "Ext2"};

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
// the tmpfs, which is made where it is mounted); false where the tools to
// make one are missing.
bool MakeDisk(Disk disk, const fs::path& image) {
  if (disk == Disk::Tmpfs) return true;
  fs::remove(image);
  const std::string mkfs = std::string("truncate -s ") + (disk == Disk::Ext4 ? "4M" : "1M") + " '" + image.string() +
                           "' && mkfs." + (disk == Disk::Ext4 ? "ext4 -O ^has_journal" : "ext2") +
                           " -q -F -b 1024 -m 0 -N 128 '" + image.string() + "' >/dev/null 2>&1";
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
  bool timeKept;       // and the file its modification time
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
        const int64_t modified = mvtest::ModifiedNs(path);
        // 20 KB are left, less than the image needs.
        r.filled = FillUntilFree(disk, 20480 / BlockBytes(disk));
        const std::set<std::string> before = mvtest::FileNames(disk.string());
        recorder.Clear();
        r.refusedAsTold = front->SaveFile(path, format) == -321 &&
                          recorder.texts() == std::vector<std::string>{"ファイルのセーブできませんでした。(-321)"} &&
                          doc->FileName == "/before.bmp";
        r.oldKept = mvtest::ReadBytes(path) == kOld && (!twoNames || mvtest::ReadBytes(other) == kOld);
        r.timeKept = mvtest::ModifiedNs(path) == modified;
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

struct NearlyFullRun {
  bool filled;
  bool reservesSpace;  // the file system took a reservation after all
  bool saved;          // the save said it succeeded
  bool toldAsRefused;  // -321 and its message, nothing more
  bool oldWhole;       // both names hold the old bytes, its length and time
  bool newWhole;       // both names hold the whole new picture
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
  int refusals = 0;
  int saves = 0;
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
          const int64_t modified = mvtest::ModifiedNs(path);
          recorder.Clear();
          r.saved = front->SaveFile(path, 1) == 0;
          r.toldAsRefused = recorder.texts() == std::vector<std::string>{"ファイルのセーブできませんでした。(-321)"};
          r.oldWhole = mvtest::ReadBytes(path) == old && mvtest::ReadBytes(other) == old &&
                       mvtest::ModifiedNs(path) == modified;
          r.newWhole = mvtest::ReadBytes(path) == expected && mvtest::ReadBytes(other) == expected;
          return r;
        });
    if (!run) GTEST_SKIP() << "no loop-mounted disk of the test's own here";
    ASSERT_TRUE(run->filled);
    EXPECT_FALSE(run->reservesSpace);
    if (run->saved) {
      ++saves;
      EXPECT_TRUE(run->newWhole);
    } else {
      ++refusals;
      EXPECT_TRUE(run->toldAsRefused);
      EXPECT_TRUE(run->oldWhole) << "a part of the new picture, or a moved time, where the old one was";
    }
  }
  // The levels span both outcomes.
  EXPECT_GT(refusals, 0);
  EXPECT_GT(saves, 0);
}

}  // namespace
