// What a save writes when the name already stands for something: the file
// the name stands for takes the image and stays the same file to everyone
// who knows it (its other names, its owner and group, its permissions and
// extended attributes); a symbolic link keeps pointing at the file it names;
// a file that the user may not write is refused and left as it was; names
// up to the file system's limit save. In every format the program writes,
// as the user the permissions concern.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "frontends_fixture.h"
#include "reference_tools.h"
#include "unprivileged.h"

namespace {
using namespace frontendstest;

// Users of a shared folder: its files belong to one user and a group that
// another user is a member of.
constexpr uid_t kOwner = 4242;
constexpr gid_t kSharedGroup = 4243;
constexpr uid_t kMember = 4244;

enum class Saver { TestUser, Nobody, GroupMember };

// A name of 255 bytes with the suffix: two letters and 83 Japanese
// characters of three bytes each, so that a temporary name cut to the limit
// would end inside a character.
std::string LongStem() {
  std::string stem = "ab";
  for (int i = 0; i < 83; ++i) stem += "画";
  return stem;
}
const std::string kLongStem = LongStem();

// The extended attribute that a file of the user's carries.
constexpr char kAttribute[] = "user.origin";

void MakeOld(const fs::path& file, unsigned mode, uid_t uid, gid_t gid) {
  mvtest::WriteBytes(file.string(), kOld);
  fs::permissions(file, fs::perms(mode));
  if (::geteuid() == 0) (void)::chown(file.c_str(), uid, gid);
  (void)::setxattr(file.c_str(), kAttribute, "camera", 6, 0);  // where the file system keeps them
}

struct Target {
  const char* name;
  std::string stem;  // the name saved to is stem + the format's suffix
  // Makes what stands at `file` (in `dir`) before the save.
  std::function<void(const fs::path& dir, const fs::path& file, const std::string& suffix)> make;
  const char* written;  // the stem of the file that takes the image; null: refused
  unsigned mode;        // its permissions after; 0: as the umask gives
  Saver saver;
  const char* alsoShows = nullptr;  // the stem of another name of the same file
  bool otherUsers = false;          // the set-up gives files to other users: root only
};

const std::string kSave = "save";

const Target kTargets[] = {
    {"PrivateFile", kSave, [](const fs::path&, const fs::path& f, const std::string&) { MakeOld(f, 0600, 0, 0); },
     "save", 0600, Saver::TestUser},
    {"LinkToAFile", kSave,
     [](const fs::path& d, const fs::path& f, const std::string& s) {
       MakeOld(d / ("real" + s), 0640, 0, 0);
       fs::create_symlink("real" + s, f);
     },
     "real", 0640, Saver::TestUser},
    {"DanglingLink", kSave,
     [](const fs::path&, const fs::path& f, const std::string& s) { fs::create_symlink("made" + s, f); }, "made",
     0, Saver::TestUser},
    {"ReadOnlyFile", kSave,
     [](const fs::path&, const fs::path& f, const std::string&) { MakeOld(f, 0444, mvtest::kNobody, mvtest::kNobody); },
     nullptr, 0444, Saver::Nobody},
    // Two names of one file: both show the image.
    {"HardLinks", kSave,
     [](const fs::path& d, const fs::path& f, const std::string& s) {
       MakeOld(f, 0644, 0, 0);
       fs::create_hard_link(f, d / ("other" + s));
     },
     "save", 0644, Saver::TestUser, "other"},
    // A member of the file's group saves another user's file in their
    // shared folder: the file keeps its owner.
    {"GroupMembersFile", kSave,
     [](const fs::path& d, const fs::path& f, const std::string&) {
       MakeOld(f, 0664, kOwner, kSharedGroup);
       (void)::chown(d.c_str(), kOwner, kSharedGroup);
       ::chmod(d.c_str(), 02775);
     },
     "save", 0664, Saver::GroupMember, nullptr, true},
    // A file of the user's that may be written, in a folder that may not.
    {"WritableFileInReadOnlyFolder", kSave,
     [](const fs::path& d, const fs::path& f, const std::string&) {
       MakeOld(f, 0644, mvtest::kNobody, mvtest::kNobody);
       if (::geteuid() == 0) (void)::chown(d.c_str(), mvtest::kNobody, mvtest::kNobody);
       ::chmod(d.c_str(), 0555);
     },
     "save", 0644, Saver::Nobody},
    // Another user's file that anyone may write, in a folder where only
    // the owner of a file may remove or replace it.
    {"OthersWritableFileInStickyFolder", kSave,
     [](const fs::path& d, const fs::path& f, const std::string&) {
       MakeOld(f, 0666, kOwner, kOwner);
       ::chmod(d.c_str(), 01777);
     },
     "save", 0666, Saver::Nobody, nullptr, true},
    {"NewLongName", kLongStem, [](const fs::path&, const fs::path&, const std::string&) {}, kLongStem.c_str(), 0,
     Saver::TestUser},
    {"ExistingLongName", kLongStem,
     [](const fs::path&, const fs::path& f, const std::string&) { MakeOld(f, 0640, 0, 0); }, kLongStem.c_str(),
     0640, Saver::TestUser},
};

struct Case {
  Target target;
  int format;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.target.name << ", format " << c.format; }

// What stays of a file when it takes new content.
struct Identity {
  uid_t uid;
  gid_t gid;
  unsigned mode;
  nlink_t links;
  std::string attribute;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  char value[64] = {};
  const ssize_t n = ::getxattr(file.c_str(), kAttribute, value, sizeof value);
  return Identity{st.st_uid, st.st_gid, st.st_mode & 07777u, st.st_nlink, n > 0 ? std::string(value, n) : ""};
}

void PrintTo(const Identity& i, std::ostream* os) {
  *os << "owner " << i.uid << ":" << i.gid << ", mode " << std::oct << i.mode << std::dec << ", " << i.links
      << " links, attribute '" << i.attribute << "'";
}

class SaveTarget : public FrontEndsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SaveTarget, KeepsWhatTheFileWasOrRefusesIt) {
  const Target& t = GetParam().target;
  const int format = GetParam().format;
  if (t.otherUsers && ::geteuid() != 0) GTEST_SKIP() << "only root can give files to other users";
  const std::string suffix = kFormatSuffix[format];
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
  // Whatever the case made of the folder, the fixture can empty it after.
  struct Writable {
    const fs::path& dir;
    ~Writable() { ::chmod(dir.c_str(), 0777); }
  } writable{dir};
  const std::string path = (dir / (t.stem + suffix)).string();
  t.make(dir, path, suffix);
  const fs::path written = t.written ? dir / (t.written + suffix) : fs::path(path);
  const std::optional<Identity> identity = IdentityOf(written);
  const bool wasLink = fs::is_symlink(path);
  const std::set<std::string> before = mvtest::FileNames(dir);

  // The save answers its code only when the message, the image and the name
  // are as they must be after it.
  const auto save = [&] {
    recorder.Clear();
    const int code = front->SaveFile(path, format);
    const std::vector<std::string> refused{"ファイルのセーブできませんでした。(-321)"};
    const bool asTold = code == 0 ? recorder.texts().empty() && doc->FileName == path
                                  : recorder.texts() == refused && doc->FileName == "/before.bmp";
    return asTold && Rows(*doc->Current()->GetMain()) == pixels ? code : 1;
  };
  int rc;
  if (t.saver == Saver::TestUser) {
    rc = save();
  } else {
    const std::optional<int> result = t.saver == Saver::Nobody
                                          ? mvtest::RunUnprivileged(save)
                                          : mvtest::RunAs(kMember, kSharedGroup, {kSharedGroup}, save);
    if (!result) GTEST_SKIP() << "cannot run as an unprivileged user";
    rc = *result;
  }

  if (t.written == nullptr) {
    EXPECT_EQ(rc, -321);
    EXPECT_EQ(mvtest::ReadBytes(path), kOld) << "the file was replaced";
  } else {
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(mvtest::ReadBytes(written.string()), expected);
    if (t.alsoShows) {
      EXPECT_EQ(mvtest::ReadBytes((dir / (t.alsoShows + suffix)).string()), expected) << "another name of it";
    }
  }
  if (t.mode != 0) {
    EXPECT_EQ(mvtest::ModeOf(written), t.mode);
  }
  if (identity) {
    EXPECT_EQ(IdentityOf(written), identity) << "the file is no longer the same to those who know it";
  }
  EXPECT_EQ(fs::is_symlink(path), wasLink) << "a link stays a link";
  std::set<std::string> after = before;
  if (t.written != nullptr) after.insert(t.written + suffix);
  EXPECT_EQ(mvtest::FileNames(dir), after) << "a temporary file was left";
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Target& t : kTargets)
    for (int format : {0, 1, 2}) cases.push_back({t, format});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.target.name) + kFormatName[info.param.format];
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
