// The program meets files that are not regular files (a pipe, a directory,
// a socket, a device), with the real main window and document: an image
// named on the command line, chosen in the open dialog or dropped gives the
// read failure's message and the open image stays; the program INI and the
// parameter INI read as the defaults at start-up and are named once in the
// message of settings not saved at close. Nothing blocks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "message_recorder.h"
#include "mvenv/env.h"
#include "mvimage/movraimg.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/mainproc.h"
#include "mvmainwin/programdocument.h"
#include "mvparams/movraprm.h"
#include "mvplatform/ini.h"
#include "qt_test_app.h"
#include "reference_tools.h"
#include "special_files.h"

namespace {

using mvtest::Settle;
using mvtest::SpecialKind;

constexpr const char* kReadFailed = "ファイルの読み込みが失敗しました。(-311)";

class ProgramOnASpecialFile : public ::testing::TestWithParam<SpecialKind> {
 protected:
  ProgramOnASpecialFile() { mvtest::TestApp(); }
  ~ProgramOnASpecialFile() override {
    form.reset();
    IniDiscard((program + ".ini").c_str());
    IniDiscard(dir.file("data/mvopt.ini").c_str());
  }
  // The program started with `arguments`, shown, its start-up run.
  void Start(std::vector<std::string> arguments, const std::vector<std::string>& pipes) {
    EXPECT_TRUE(mvtest::FinishesInTime(
        [&] {
          form = std::make_unique<TFormMain>(program, arguments);
          form->show();
          Settle();
        },
        pipes))
        << "the start blocked";
    doc = static_cast<ProgramDocument*>(form->Document());
  }
  void Trigger(const char* action) {
    g_MainProc->UpdateActions();
    QAction* a = form->Action(action);
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
    Settle();
  }
  void Drop(const std::string& path) {
    mvtest::DropUrls(form.get(), {QUrl::fromLocalFile(QString::fromStdString(path))});
  }
  int Pixel() const {
    const CMovraImg* main = doc->CurrentSlot()->GetMain();
    return main->HasImage() ? main->RowPtr(0)[0] : -1;
  }

  mvtest::TempDir dir;
  const std::string program = dir.file("movra32");
  mvtest::MessageRecorder boxes;
  mvtest::FileDialogRecorder files;
  std::unique_ptr<TFormMain> form;
  ProgramDocument* doc = nullptr;
};

TEST_P(ProgramOnASpecialFile, AnImageFromTheCommandLineOrTheOpenDialogIsRefusedAndTheImageStays) {
  const std::string work = dir.file("work.bmp");
  {
    CMovraImg img;
    ASSERT_EQ(img.CreateTyped(6, 4, 8), 0);
    img.RowPtr(0)[0] = 42;
    ASSERT_EQ(img.Save(work.c_str(), 1), 0);
  }
  for (const char* suffix : {"bmp", "tif"}) {
    SCOPED_TRACE(suffix);
    const std::string special = dir.file(std::string("special.") + suffix);
    ASSERT_TRUE(mvtest::MakeSpecialFile(GetParam(), special));

    // Named on the command line: the window comes, with the message.
    boxes.Clear();
    Start({special}, {special});
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, kReadFailed);
    EXPECT_EQ(Pixel(), -1);

    // The program still works: a real image opens, and the special file
    // chosen in the open dialog leaves it as it was.
    files.QueueAnswer(work);
    Trigger("OpenAction");
    ASSERT_EQ(Pixel(), 42);
    ASSERT_EQ(doc->FileName(), work);
    boxes.Clear();
    files.QueueAnswer(special);
    EXPECT_TRUE(mvtest::FinishesInTime([&] { Trigger("OpenAction"); }, {special})) << "the open blocked";
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, kReadFailed);
    EXPECT_EQ(Pixel(), 42);
    EXPECT_EQ(doc->FileName(), work);
    EXPECT_EQ(doc->CurrentSlot()->GetMain()->GetDesc().width, 6);
    // Dropped on the window: the same.
    boxes.Clear();
    EXPECT_TRUE(mvtest::FinishesInTime([&] { Drop(special); }, {special})) << "the drop blocked";
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, kReadFailed);
    EXPECT_EQ(Pixel(), 42);
    EXPECT_EQ(doc->FileName(), work);
    EXPECT_TRUE(mvtest::IsSpecialFile(GetParam(), special));

    boxes.Clear();
    form->close();
    form.reset();
    EXPECT_TRUE(boxes.messages().empty());
  }
}

TEST_P(ProgramOnASpecialFile, BothInisReadAsTheDefaultsAndAreNamedOnceAtClose) {
  const std::string programIni = program + ".ini";
  const std::string parameterIni = dir.file("data/mvopt.ini");
  std::filesystem::create_directories(dir.file("data"));
  ASSERT_TRUE(mvtest::MakeSpecialFile(GetParam(), programIni));
  ASSERT_TRUE(mvtest::MakeSpecialFile(GetParam(), parameterIni));

  Start({}, {programIni, parameterIni});
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(boxes.messages().empty());
  // The defaults of both files.
  EXPECT_EQ(g_Env->RawDesc.width, 640);
  EXPECT_EQ(g_Env->RawDesc.height, 480);
  EXPECT_EQ(g_MovraPrm->IniPath, parameterIni);
  EXPECT_EQ(g_MovraPrm->FuncCommon[11].WinSize, 1);

  g_MovraPrm->FuncCommon[11].Used = 1;  // smoothing ran: its section is written
  form->close();
  const std::string reason = std::strerror(mvtest::RefusalError(GetParam()));
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.messages()[0].text, "設定を保存できませんでした。\n\n" + parameterIni + "\n\n" + reason + "\n\n" +
                                          programIni + "\n\n" + reason);
  form.reset();
  EXPECT_EQ(boxes.messages().size(), 1u);
  EXPECT_TRUE(mvtest::IsSpecialFile(GetParam(), programIni));
  EXPECT_TRUE(mvtest::IsSpecialFile(GetParam(), parameterIni));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProgramOnASpecialFile, ::testing::ValuesIn(mvtest::AllSpecialKinds()),
                         [](const auto& info) { return std::string(mvtest::SpecialKindName(info.param)); });

}  // namespace
