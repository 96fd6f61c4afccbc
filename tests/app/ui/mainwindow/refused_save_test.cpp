// A person saves over a picture that has a second name, with the real main
// window and document, on a disk like some FUSE ones: it moves both of the
// file's times before it refuses the save, and it drops the requests to set
// them back that it is made to drop. The save says only that it failed, and
// both names keep the old picture, with both its times wherever a request
// to set them could take.
#include <gtest/gtest.h>

#include <QAction>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "failure_injection.h"
#include "message_recorder.h"
#include "mvimage/movraimg.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/mainproc.h"
#include "mvplatform/ini.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

using mvtest::TimeRequests;

TEST(RefusedSave, LeavesTheOldPictureWithBothItsTimes) {
  mvtest::TestApp();
  mvtest::TempDir dir;
  const std::string program = dir.file("movra32");
  const std::string picture = dir.file("picture.bmp");
  {
    CMovraImg img;
    ASSERT_EQ(img.CreateTyped(40, 30, 24), 0);
    ASSERT_EQ(img.Save(picture.c_str(), 1), 0);
  }
  mvtest::MessageRecorder boxes;
  auto form = std::make_unique<TFormMain>(program, std::vector<std::string>{picture});
  form->show();
  mvtest::Settle();
  const std::string old = dir.file("old.bmp");
  const std::string other = dir.file("other.bmp");
  const std::vector<uint8_t> oldBytes(100, 'o');
  const struct {
    const char* name;
    TimeRequests requests;
    bool putBack;
  } cases[] = {
      {"OneTimeAloneDropped", TimeRequests::OneTimeAloneDropped, true},
      {"FirstDropped", TimeRequests::FirstDropped, true},
      {"AllDropped", TimeRequests::AllDropped, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(other);
    mvtest::WriteBytes(old, oldBytes);
    std::filesystem::create_hard_link(old, other);
    ASSERT_TRUE(mvtest::AgeFile(old));
    const mvtest::FileTimes times = mvtest::TimesOf(old);
    boxes.Clear();
    {
      mvtest::FileDialogRecorder dialogs;
      dialogs.QueueAnswer(old, 1);
      boxes.QueueAnswer(MV_ANSWER_YES);  // overwrite it
      const mvtest::TimesMovingDisk disk(old, c.requests);
      g_MainProc->UpdateActions();
      form->Action("SaveAsAction")->trigger();
      mvtest::Settle();
    }
    const mvtest::FileTimes after = mvtest::TimesOf(old);
    if (c.putBack) {
      EXPECT_EQ(after, times) << "the refused save moved the times";
    } else {
      EXPECT_NE(after, times) << "the disk did not move the times";
    }
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_NE(boxes.texts()[0].find("old.bmp"), std::string::npos) << "not the overwrite question";
    EXPECT_EQ(boxes.texts()[1], "ファイルのセーブできませんでした。(-321)");
    EXPECT_EQ(mvtest::ReadBytes(old), oldBytes);
    EXPECT_EQ(mvtest::ReadBytes(other), oldBytes);
  }
  form.reset();
  IniDiscard((program + ".ini").c_str());
  IniDiscard(dir.file("data/mvopt.ini").c_str());
}

}  // namespace
