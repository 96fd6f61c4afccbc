// Saves onto a disk that is full: a small file system of the test's own
// (a tmpfs in a mount namespace of its own), nearly filled, takes a save
// over a file with one name (which a new file replaces) and over a file
// with two (which is written in place). The save is refused with its
// message, the old file stays whole under every name and nothing is left
// beside it; once there is room, the same save succeeds.
#include <sched.h>
#include <sys/mount.h>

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

// What the child saw, as plain data.
struct FullDiskRun {
  bool refusedAsTold;  // -321 and its message, the name kept
  bool oldKept;        // every name holds the old bytes
  bool nothingBeside;  // the folder holds what it held
  bool savedWithRoom;  // after the filler went
  bool imageEverywhere;
  bool linksKept;
};

class FullDiskSave : public FrontEndsTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(FullDiskSave, LeavesTheOldFileWholeAndSavesOnceThereIsRoom) {
  const auto [format, twoNames] = GetParam();
  const std::string suffix = kFormatSuffix[format];
  StartWith(Pattern(100, 100, 8, 3, 9));  // about 30 KB in every format
  ASSERT_EQ(front->SaveFile(Path(("ref" + suffix).c_str()), format), 0);
  const std::vector<uint8_t> expected = mvtest::ReadBytes(Path(("ref" + suffix).c_str()));
  doc->FileName = "/before.bmp";
  const fs::path disk = root / "disk";
  fs::create_directory(disk);

  const std::optional<FullDiskRun> run = mvtest::RunInChild<FullDiskRun>(
      [&] {
        // 16 pages of 4 KB.
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("none", disk.c_str(), "tmpfs", 0, "size=64k") == 0;
      },
      [&] {
        FullDiskRun r{};
        const std::string path = (disk / ("save" + suffix)).string();
        const std::string other = (disk / ("other" + suffix)).string();
        mvtest::WriteBytes(path, kOld);
        if (twoNames) fs::create_hard_link(path, other);
        // 10 pages: 5 are left, fewer than the image needs.
        mvtest::WriteBytes((disk / "filler").string(), std::vector<uint8_t>(40960, 1));
        const std::set<std::string> before = mvtest::FileNames(disk.string());
        recorder.Clear();
        r.refusedAsTold = front->SaveFile(path, format) == -321 &&
                          recorder.texts() == std::vector<std::string>{"ファイルのセーブできませんでした。(-321)"} &&
                          doc->FileName == "/before.bmp";
        r.oldKept = mvtest::ReadBytes(path) == kOld && (!twoNames || mvtest::ReadBytes(other) == kOld);
        r.nothingBeside = mvtest::FileNames(disk.string()) == before;
        fs::remove(disk / "filler");
        r.savedWithRoom = front->SaveFile(path, format) == 0;
        r.imageEverywhere = mvtest::ReadBytes(path) == expected && (!twoNames || mvtest::ReadBytes(other) == expected);
        r.linksKept = fs::hard_link_count(path) == (twoNames ? 2u : 1u);
        return r;
      });
  if (!run) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  EXPECT_TRUE(run->refusedAsTold);
  EXPECT_TRUE(run->oldKept);
  EXPECT_TRUE(run->nothingBeside);
  EXPECT_TRUE(run->savedWithRoom);
  EXPECT_TRUE(run->imageEverywhere);
  EXPECT_TRUE(run->linksKept);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
  return std::string(kFormatName[std::get<0>(info.param)]) + (std::get<1>(info.param) ? "TwoNames" : "OneName");
}

INSTANTIATE_TEST_SUITE_P(FormatsAndRoads, FullDiskSave,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()), CaseName);

}  // namespace
