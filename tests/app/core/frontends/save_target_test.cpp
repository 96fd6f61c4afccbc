// What a save writes when the name already stands for something: a file of
// other permissions keeps them, a symbolic link keeps pointing at the file it
// names, which takes the image, and a file that the user may not write is
// refused and left as it was. In every format the program writes.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frontends_fixture.h"
#include "reference_tools.h"
#include "unprivileged.h"

namespace {
using namespace frontendstest;

const std::vector<uint8_t> kOld = {'o', 'l', 'd', '\n'};

struct Target {
  const char* name;
  // Makes what stands at "save<suffix>" before the save, in `dir`.
  std::function<void(const fs::path& dir, const std::string& suffix)> make;
  const char* written;  // the file that takes the image ("" + suffix); null: refused
  unsigned mode;        // its permissions after; 0: as the umask gives
  bool unprivileged;    // saved by a user the permissions apply to
};

const Target kTargets[] = {
    {"PrivateFile",
     [](const fs::path& d, const std::string& s) {
       mvtest::WriteBytes((d / ("save" + s)).string(), kOld);
       fs::permissions(d / ("save" + s), fs::perms(0600));
     },
     "save", 0600, false},
    {"LinkToAFile",
     [](const fs::path& d, const std::string& s) {
       mvtest::WriteBytes((d / ("real" + s)).string(), kOld);
       fs::permissions(d / ("real" + s), fs::perms(0640));
       fs::create_symlink("real" + s, d / ("save" + s));
     },
     "real", 0640, false},
    {"DanglingLink",
     [](const fs::path& d, const std::string& s) { fs::create_symlink("made" + s, d / ("save" + s)); }, "made",
     0, false},
    {"ReadOnlyFile",
     [](const fs::path& d, const std::string& s) {
       const fs::path file = d / ("save" + s);
       mvtest::WriteBytes(file.string(), kOld);
       fs::permissions(file, fs::perms(0444));
       if (::geteuid() == 0) (void)::chown(file.c_str(), mvtest::kNobody, mvtest::kNobody);  // the user's own file
     },
     nullptr, 0444, true},
};

struct Case {
  Target target;
  int format;
};

class SaveTarget : public FrontEndsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SaveTarget, KeepsWhatTheFileWasOrRefusesIt) {
  const Target& t = GetParam().target;
  const int format = GetParam().format;
  const std::string suffix = format == 0 ? ".raw" : format == 1 ? ".bmp" : ".tif";
  const CMovraImg image = Pattern(13, 5, 8, 3, 40);
  StartWith(image);
  const std::vector<uint8_t> pixels = Rows(*doc->Current()->GetMain());
  // What a save to a fresh name writes.
  const fs::path fresh = root / "fresh";
  fs::create_directory(fresh);
  ASSERT_EQ(front->SaveFile((fresh / ("ref" + suffix)).string(), format), 0);
  const std::vector<uint8_t> expected = mvtest::ReadBytes((fresh / ("ref" + suffix)).string());
  doc->FileName = "/before.bmp";

  const fs::path dir = root / "work";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms(0777));  // a folder anyone may write
  t.make(dir, suffix);
  const std::string path = (dir / ("save" + suffix)).string();
  const bool wasLink = fs::is_symlink(path);
  const std::set<std::string> before = mvtest::FileNames(dir);

  int rc;
  if (t.unprivileged) {
    // The child answers the code only when the message, the image and the
    // name are as they must be after a refused save.
    const std::optional<int> result = mvtest::RunUnprivileged([&] {
      recorder.Clear();
      const int code = front->SaveFile(path, format);
      const bool kept = Rows(*doc->Current()->GetMain()) == pixels && doc->FileName == "/before.bmp" &&
                        recorder.texts() == std::vector<std::string>{"ファイルのセーブできませんでした。(-321)"};
      return kept ? code : 1;
    });
    if (!result) GTEST_SKIP() << "cannot run as an unprivileged user";
    rc = *result;
  } else {
    rc = front->SaveFile(path, format);
  }

  if (t.written == nullptr) {
    EXPECT_EQ(rc, -321);
    EXPECT_EQ(mvtest::ReadBytes(path), kOld) << "the file was replaced";
  } else {
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(mvtest::ReadBytes((dir / (t.written + suffix)).string()), expected);
    EXPECT_EQ(doc->FileName, path);
  }
  if (t.mode != 0) {
    EXPECT_EQ(mvtest::ModeOf(t.written ? dir / (t.written + suffix) : fs::path(path)), t.mode);
  }
  EXPECT_EQ(fs::is_symlink(path), wasLink) << "a link stays a link";
  std::set<std::string> after = before;
  if (t.written != nullptr) after.insert(t.written + suffix);
  EXPECT_EQ(mvtest::FileNames(dir), after) << "a temporary file was left";
  EXPECT_EQ(Rows(*doc->Current()->GetMain()), pixels);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Target& t : kTargets)
    for (int format : {0, 1, 2}) cases.push_back({t, format});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const char* formats[] = {"Raw", "Bmp", "Tiff"};
  return std::string(info.param.target.name) + formats[info.param.format];
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveTarget, ::testing::ValuesIn(AllCases()), CaseName);

// Whatever throws on the way in ends in the code and its message, and the
// image that was open stays.
TEST_F(FrontEndsTest, AnOpenThatRunsOutOfMemoryKeepsTheImage) {
  const CMovraImg image = Pattern(9, 4, 8, 0, 3);
  StartWith(image);
  const std::vector<uint8_t> pixels = Rows(*doc->Current()->GetMain());
  const std::string path = Path("any.raw");
  mvtest::WriteBytes(path, std::vector<uint8_t>(36, 1));
  front->AskRawDesc = [](const std::string&, tag_IMAGEDESC&) -> int { throw std::bad_alloc(); };
  EXPECT_EQ(front->OpenFile(path, 0), -201);
  EXPECT_EQ(recorder.texts(), std::vector<std::string>{"メモリ容量が不足しています。(-201)"});
  ExpectUnchanged(pixels);
}

}  // namespace
