/*
 * Tests clsComFileIOProc through a subclass whose LoadFile and SaveFile answer from a table and
 * record every call. SetupChannels binds one channel to four history actions, a separator, a title
 * widget and the dialog defaults. An ini file in a temporary folder holds the history, the
 * remembered folder and the remembered filter. Message boxes and file dialogs are answered by
 * recorders whose answers are queued before each call. A failed load or save leaves the history,
 * title, file name and folder memory as they were.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "message_recorder.h"
#include "mvfilechannel/comfileioproc.h"
#include "mvplatform/ini.h"
#include "qt_test_app.h"

namespace {
// Label and pattern pairs separated by "|", giving five choices counted from 1, where 1 is BMP.
const char* kImageFilter =
    "BMPファイル(*.bmp)|*.bmp|TIFFファイル(*.tif, *tiff)|*.tif;*.tiff|RAWファイル(*.raw)|*.raw|"
    "対応画像ファイル|*.bmp;*.tif;*.tiff;*.raw|全てのファイル|*.*";

// A channel whose load and save answer from a table and record their calls.
class Channel : public clsComFileIOProc {
 public:
  int LoadFile(int channel, tag_FILEINFO& info) override {
    loads.push_back(info);
    (void)channel;
    // A path missing from `results` loads with 0, which counts as success; any other value is
    // returned as the error.
    return results.count(info.Path) ? results[info.Path] : 0;
  }
  int SaveFile(int, tag_FILEINFO& info) override {
    saves.push_back(info);
    return results.count(info.Path) ? results[info.Path] : 0;
  }
  // The base class reads `m_Status[channel].Modified` to decide whether to ask about unsaved
  // changes, so `modified` drives that question.
  void SetModified(int channel) override { m_Status[channel].Modified = modified; }
  std::map<std::string, int> results;
  std::vector<tag_FILEINFO> loads, saves;
  uint8_t modified = 0;
};

class FileChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::TestApp();
    ini = dir.filePath("movra32.ini").toStdString();
    window.setWindowTitle("Movra32");
    for (int i = 0; i < 4; ++i) hist[i] = new QAction(&window);
    sepa = new QAction(&window);
    Setup(0);
  }
  void TearDown() override { IniDiscard(ini.c_str()); }

  // Can be called again to rebind channel 0 under another mode, as the mode tests do; the actions
  // and window stay the same.
  void Setup(int mode) {
    tag_FILEIODATA data;
    for (int i = 0; i < 4; ++i) data.HistoryAction[i] = hist[i];
    data.SeparatorAction = sepa;
    data.TitleControl = &window;
    data.NewFileName = "新規";
    data.DefaultExt = "bmp";
    data.Filter = kImageFilter;
    data.Mode = mode;
    data.FileMustExist = 1;
    data.PathKey = data.FilterKey = "Image";
    data.DefaultPath = "/opt/movra";
    data.DefaultFilterIndex = 1;
    channel.SetIniPath(ini.c_str());
    // Only one channel is set up, so channel 1 and above are unknown to the object.
    ASSERT_EQ(channel.SetupChannels(&data, 1), 0);
  }
  int Open(const std::string& path) {
    tag_FILEINFO info;
    info.Path = path;
    return channel.OpenFile(0, info);
  }
  // Reads up to ten stored entries and drops the trailing empty ones, which leaves only the
  // entries that exist.
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (int n = 0; n < 10; ++n) out.push_back(channel.HistoryEntry(0, n));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (QAction* a : hist)
      if (a->isVisible()) out.push_back(a->text().toStdString());
    return out;
  }

  // Declared before `window` so that the application exists before that widget is constructed.
  QApplication* app = mvtest::TestApp();
  QTemporaryDir dir;
  std::string ini;
  QWidget window;
  QAction* hist[4];
  QAction* sepa;
  Channel channel;
  mvtest::MessageRecorder messages;
  mvtest::FileDialogRecorder dialogs;
};

// The newest file comes first, and reopening a file moves it to the front; comparison is exact, so
// "/A/b.bmp" is a separate entry. The menu shows four entries with "&N. " prefixes, plus the
// separator once there are entries. A fifth entry is stored but not shown, and opening a sixth
// file drops "/x.bmp" so the list keeps five.
TEST_F(FileChannelTest, HistoryMovesToFrontAndKeepsOneHiddenEntry) {
  EXPECT_FALSE(sepa->isVisible());
  for (const char* p : {"/y.bmp", "/a/b.bmp", "/x.bmp"}) ASSERT_EQ(Open(p), 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"/x.bmp", "/a/b.bmp", "/y.bmp"}));
  ASSERT_EQ(Open("/a/b.bmp"), 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"/a/b.bmp", "/x.bmp", "/y.bmp"}));
  // Exact comparison: another case is another file.
  ASSERT_EQ(Open("/A/b.bmp"), 0);
  ASSERT_EQ(Open("/c.bmp"), 0);
  ASSERT_EQ(Open("/d.bmp"), 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"/d.bmp", "/c.bmp", "/A/b.bmp", "/a/b.bmp", "/x.bmp"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"&1. /d.bmp", "&2. /c.bmp", "&3. /A/b.bmp", "&4. /a/b.bmp"}));
  EXPECT_TRUE(sepa->isVisible());
  // The pushed-out entry stays hidden: a sixth file replaces it.
  ASSERT_EQ(Open("/e.bmp"), 0);
  EXPECT_EQ(Entries().size(), 5u);
  EXPECT_EQ(channel.HistoryEntry(0, 4), "/a/b.bmp");
}

TEST_F(FileChannelTest, MenuCaptionsShortenAndEscape) {
  ASSERT_EQ(Open("/home/u/R&D/2004/a&b.bmp"), 0);
  // A "&" in a path is doubled so that the menu shows it rather than taking it as a shortcut.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"&1. /home/..../a&&b.bmp"}));
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/a.bmp", "/a.bmp"},
      {"/dir/a.bmp", "/dir/a.bmp"},
      {"/images/may/a.bmp", "/images/..../a.bmp"},
      {"/images/2004/may/a.bmp", "/images/..../a.bmp"},
      {"a.bmp", "a.bmp"},
      {"/画像/二〇〇四/五月/写真.bmp", "/画像/..../写真.bmp"},
  };
  // When two or more folders precede the file, the first folder and the file name are kept and the
  // rest becomes "....". With one folder, or none, the path is unchanged.
  for (const auto& c : cases) EXPECT_EQ(clsComFileIOProc::ShortenPath(c.in), c.out) << c.in;
}

// A stored "NOENTRY" counts as missing and ends the shown list, so "/c.bmp" at index 2 is not
// shown. Opening "/b.bmp" then puts it first, with "/a.bmp" moved to second.
TEST_F(FileChannelTest, LiteralNoEntryAndEmptyEntriesCountAsMissing) {
  IniWriteString(ini.c_str(), "History", "File0-0", "/a.bmp");
  IniWriteString(ini.c_str(), "History", "File0-1", "NOENTRY");
  IniWriteString(ini.c_str(), "History", "File0-2", "/c.bmp");
  channel.UpdateHistoryMenu();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"&1. /a.bmp"}));
  ASSERT_EQ(Open("/b.bmp"), 0);
  EXPECT_EQ(channel.HistoryEntry(0, 0), "/b.bmp");
  EXPECT_EQ(channel.HistoryEntry(0, 1), "/a.bmp");

  EXPECT_EQ(channel.GetDialogPath(0), "/opt/movra");
  channel.SetDialogPath(0, "/data/pics");
  EXPECT_EQ(channel.GetDialogPath(0), "/data/pics");
  // After a paste the folder memory is emptied: the default folder serves again.
  channel.SetDialogPath(0, "");
  EXPECT_EQ(channel.GetDialogPath(0), "/opt/movra");
  IniWriteString(ini.c_str(), "DialogPath", "Image", "NOENTRY");
  EXPECT_EQ(channel.GetDialogPath(0), "/opt/movra");
}

// The first dialog starts in the default folder with filter 1. The chosen file's folder and filter
// index go to LoadFile and are remembered, and the title becomes "Movra32 - " followed by the
// path.
TEST_F(FileChannelTest, OpenDialogStartsInDefaultsAndRemembersChoice) {
  dialogs.QueueAnswer("/data/pics/a.tif", 2);
  ASSERT_EQ(channel.OpenCurrentDialog(0), 0);
  const FileDialogRequest& first = dialogs.requests().at(0);
  EXPECT_FALSE(first.save);
  EXPECT_EQ(first.folder, "/opt/movra");
  EXPECT_EQ(first.fileName, "");
  EXPECT_EQ(first.filterIndex, 1);
  EXPECT_EQ(first.filter, kImageFilter);
  EXPECT_EQ(first.defaultExt, "bmp");
  ASSERT_EQ(channel.loads.size(), 1u);
  EXPECT_EQ(channel.loads[0].Path, "/data/pics/a.tif");
  EXPECT_EQ(channel.loads[0].Folder, "/data/pics");
  EXPECT_EQ(channel.loads[0].FilterIndex, 2);
  EXPECT_EQ(channel.GetDialogPath(0), "/data/pics");
  EXPECT_EQ(channel.GetDialogFilter(0), 2);
  EXPECT_EQ(window.windowTitle().toStdString(), "Movra32 - /data/pics/a.tif");
  EXPECT_EQ(channel.GetFileName(0), "/data/pics/a.tif");

  // Next time: the current file's folder and name, the remembered filter.
  dialogs.QueueAnswer("");
  // An empty answer is a cancel: the call returns 999 and nothing is loaded. The dialog still
  // opened in the current file's folder, with its name and filter 2.
  EXPECT_EQ(channel.OpenCurrentDialog(0), 999);
  EXPECT_EQ(dialogs.requests().at(1).folder, "/data/pics");
  EXPECT_EQ(dialogs.requests().at(1).fileName, "a.tif");
  EXPECT_EQ(dialogs.requests().at(1).filterIndex, 2);
  EXPECT_EQ(channel.loads.size(), 1u);
}

// The first request uses index 3. Index 7 and index 0 lie outside 1 to 5, so the dialog keeps the
// index it last used; index 5 is valid and is used.
TEST_F(FileChannelTest, FilterIndexOutsideChoicesKeepsTheDialogsOwn) {
  for (int index : {3, 7, 0, 5}) {
    dialogs.QueueAnswer("");
    tag_FILEINFO info;
    info.FilterIndex = index;
    EXPECT_EQ(channel.OpenDialog(0, info), 999);
  }
  std::vector<int> seen;
  for (const auto& r : dialogs.requests()) seen.push_back(r.filterIndex);
  EXPECT_EQ(seen, (std::vector<int>{3, 3, 3, 5}));
}

// The -311 failures come from a load chosen in the dialog, a direct open and a save chosen in the
// save dialog, which asks before overwriting. None of them touch the history, file name, title or
// remembered folder.
TEST_F(FileChannelTest, FailedLoadOrSaveChangesNothing) {
  ASSERT_EQ(Open("/good.bmp"), 0);
  channel.results["/bad.bmp"] = -311;
  dialogs.QueueAnswer("/other/bad.bmp");
  channel.results["/other/bad.bmp"] = -311;
  EXPECT_EQ(channel.OpenCurrentDialog(0), -311);
  EXPECT_EQ(Open("/bad.bmp"), -311);
  tag_FILEINFO save;
  save.Path = "/bad.bmp";
  dialogs.QueueAnswer("/bad.bmp");
  EXPECT_EQ(channel.SaveDialog(0, save), -311);
  EXPECT_TRUE(dialogs.requests().back().save);
  EXPECT_TRUE(dialogs.requests().back().overwritePrompt);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"/good.bmp"}));
  EXPECT_EQ(channel.GetFileName(0), "/good.bmp");
  EXPECT_EQ(window.windowTitle().toStdString(), "Movra32 - /good.bmp");
  EXPECT_EQ(channel.GetDialogPath(0), "/opt/movra");
}

// Channel 1 was never set up, so opening it fails with -101, and its queries give 0 and an empty
// path. Null arguments give -202. Mode 2 refuses OpenFile with -702 and OpenDialog with -503, and
// mode 1 refuses SaveDialog with -702. None of these reach a dialog or a message box.
TEST_F(FileChannelTest, ModesChannelsAndSetupArguments) {
  tag_FILEINFO info;
  info.Path = "/a.bmp";
  EXPECT_EQ(channel.OpenFile(1, info), -101);
  EXPECT_EQ(channel.GetDialogFilter(3), 0);
  EXPECT_EQ(channel.GetDialogPath(3), "");
  EXPECT_EQ(channel.SetupChannels(nullptr, 11), -202);
  EXPECT_EQ(channel.SetIniPath(nullptr), -202);
  Setup(2);
  EXPECT_EQ(channel.OpenFile(0, info), -702);
  EXPECT_EQ(channel.OpenDialog(0, info), -503);
  Setup(1);
  EXPECT_EQ(channel.SaveDialog(0, info), -702);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_TRUE(messages.messages().empty());
}

// With changes pending, opening asks yes, no or cancel, with the third button as default. Cancel
// returns 999 without loading; No loads; Yes first saves the current "/a.bmp" without a dialog and
// then loads "/b.bmp".
TEST_F(FileChannelTest, SaveChangesQuestion) {
  channel.modified = 1;
  messages.QueueAnswer(MV_ANSWER_CANCEL);
  EXPECT_EQ(Open("/a.bmp"), 999);
  EXPECT_TRUE(channel.loads.empty());
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "データが更新されています。ファイルに保存しますか？");
  EXPECT_EQ(messages.messages()[0].icon, MV_ICON_QUESTION);
  EXPECT_EQ(messages.messages()[0].buttons, MV_BUTTONS_YESNOCANCEL | MV_DEFAULT_BUTTON3);
  messages.QueueAnswer(MV_ANSWER_NO);
  EXPECT_EQ(Open("/a.bmp"), 0);
  // Yes saves the current file first, without a dialog.
  messages.QueueAnswer(MV_ANSWER_YES);
  EXPECT_EQ(Open("/b.bmp"), 0);
  ASSERT_EQ(channel.saves.size(), 1u);
  EXPECT_EQ(channel.saves[0].Path, "/a.bmp");
  EXPECT_EQ(channel.loads.back().Path, "/b.bmp");
}

// On a path that does not exist, the base LoadFile and SaveFile both return -301, and Reserved1
// returns -999. Between them the three calls raise exactly one message, a warning.
TEST(FileChannelBase, PlaceholdersCheckTheFileAndReportVirtual) {
  mvtest::MessageRecorder messages;
  clsComFileIOProc base;
  tag_FILEINFO info;
  info.Path = "/nonexistent/dir/x.bmp";
  EXPECT_EQ(base.LoadFile(0, info), -301);
  EXPECT_EQ(base.SaveFile(0, info), -301);
  EXPECT_EQ(base.Reserved1(), -999);
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "仮想関数");
  EXPECT_EQ(messages.messages()[0].icon, MV_ICON_WARNING);
}
}  // namespace
