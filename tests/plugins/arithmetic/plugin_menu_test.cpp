// The program with the plug-in in its UserFunc/, which finds the composite
// library (the program does not link it) beside the program: with the beta
// option on, the Tools menu offers both functions, each enabled for its
// image type, and the gray one runs from its action through the program's
// document.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "keyboard_reach.h"
#include "message_recorder.h"
#include "mvenv/env.h"
#include "mvimage/movraimg.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/maindocument.h"
#include "mvmainwin/mainproc.h"
#include "mvparams/movraprm.h"
#include "mvplatform/ini.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

void WriteImage(const std::string& path, int type, uint8_t value) {
  CMovraImg img;
  ASSERT_EQ(img.CreateTyped(6, 4, type), 0);
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 6 * type / 8; ++i) img.RowPtr(y)[i] = value;
  ASSERT_EQ(img.Save(path.c_str(), 1), 0);
}

class ToolsMenu : public ::testing::Test {
 protected:
  // The program folder holds the program's libraries (links to the build's)
  // and a copy of the plug-in, which finds what it needs one folder up.
  ToolsMenu() {
    for (const auto& entry : std::filesystem::directory_iterator(MV_BIN_DIR))
      if (entry.path().extension() == ".so")
        std::filesystem::create_symlink(entry.path(), dir.file(entry.path().filename().string()));
    std::filesystem::create_directories(dir.file("UserFunc"));
    std::filesystem::copy_file(MV_ARITH_PLUGIN, dir.file("UserFunc/MovraArithmeticFunc.mvl"));
    const std::string ini = dir.file("movra32.ini");
    IniWriteString(ini.c_str(), "Option", "Beta", "1");
    IniFlush(ini.c_str());
  }
  ~ToolsMenu() override { IniDiscard(dir.file("UserFunc/MovraArithmeticFunc.ini").c_str()); }

  QApplication* app_ = mvtest::TestApp();
  mvtest::TempDir dir;
  mvtest::MessageRecorder boxes;
  mvtest::FileDialogRecorder files;
};

TEST_F(ToolsMenu, BothFunctionsForTheirImageTypesAndTheGrayOneRuns) {
  const std::string gray = dir.file("gray.bmp"), rgb = dir.file("rgb.bmp"), operand = dir.file("operand.bmp");
  WriteImage(gray, 8, 100);
  WriteImage(rgb, 24, 100);
  WriteImage(operand, 8, 30);
  TFormMain form(dir.file("movra32"), {gray});
  form.show();
  mvtest::Settle();
  g_MainProc->OpenUserFuncs();
  EXPECT_EQ(form.Menu("UserFunc0MenuItem")->title(), QStringLiteral("画像間演算"));
  EXPECT_TRUE(form.Menu("ToolMenuItem")->menuAction()->isVisible());
  QAction* grayAction = form.Action("User00Action");
  QAction* rgbAction = form.Action("User01Action");
  EXPECT_EQ(grayAction->text(), QStringLiteral("［β版機能］ &8ビットグレー..."));
  EXPECT_EQ(rgbAction->text(), QStringLiteral("［β版機能］ &8ビットRGB..."));
  EXPECT_FALSE(form.Action("User02Action")->isVisible());
  g_MainProc->UpdateActions();
  EXPECT_TRUE(grayAction->isEnabled());
  EXPECT_FALSE(rgbAction->isEnabled());

  // OK in the dialog runs the difference through the document, with undo.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    files.QueueAnswer(operand);
    d->findChild<QPushButton*>(QStringLiteral("BitBtnOpen"))->click();
    auto radios = d->findChild<QWidget*>(QStringLiteral("RadioGroupType"))->findChildren<QAbstractButton*>();
    ASSERT_EQ(radios.size(), 15);
    radios[1]->click();
    d->findChild<QPushButton*>(QStringLiteral("ButtonOK"))->click();
  });
  grayAction->trigger();
  MainDocument* doc = form.Document();
  EXPECT_EQ(doc->CurrentSlot()->GetMain()->RowPtr(0)[0], 70);
  EXPECT_EQ(doc->CurrentSlot()->GetMain()->RowPtr(3)[5], 70);
  g_MainProc->UpdateActions();
  EXPECT_TRUE(form.Action("UndoAction")->isEnabled());
  EXPECT_TRUE(boxes.messages().empty());

  ASSERT_EQ(doc->OpenFile(rgb, 1), 0);
  g_MainProc->UpdateActions();
  EXPECT_FALSE(grayAction->isEnabled());
  EXPECT_TRUE(rgbAction->isEnabled());

  form.Action("ShowBetaAction")->trigger();  // beta off
  EXPECT_FALSE(form.Menu("ToolMenuItem")->menuAction()->isVisible());
  form.close();
}

// Both functions carry 8 (&8ビットグレー, &8ビットRGB), but only the one for
// the image's type is enabled: 8 runs it at once.
TEST_F(ToolsMenu, EightRunsTheFunctionForTheImagesType) {
  const std::string gray = dir.file("gray.bmp"), rgb = dir.file("rgb.bmp");
  WriteImage(gray, 8, 100);
  WriteImage(rgb, 24, 100);
  TFormMain form(dir.file("movra32"), {gray});
  form.show();
  mvtest::Settle();
  g_MainProc->OpenUserFuncs();
  QMenu* menu = form.Menu("UserFunc0MenuItem");
  const std::pair<std::string, QAction*> runs[] = {{gray, form.Action("User00Action")}, {rgb, form.Action("User01Action")}};
  for (const auto& [path, action] : runs) {
    SCOPED_TRACE(path);
    ASSERT_EQ(form.Document()->OpenFile(path, 1), 0);
    g_MainProc->UpdateActions();
    EXPECT_TRUE(mvtest::SharedMenuLetters(menu).empty());
    QSignalSpy ran(action, &QAction::triggered);
    mvtest::ModalCanceller cancel(nullptr);  // the function's dialog
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_8);
    EXPECT_EQ(ran.count(), 1);
    EXPECT_FALSE(menu->isVisible());
  }
  EXPECT_TRUE(boxes.messages().empty());
  form.close();
}

// The plug-in's INI is a directory: the plug-in opens with its defaults,
// and at close the one message of settings not saved names that INI.
TEST_F(ToolsMenu, APluginIniThatCannotBeWrittenIsNamedOnceAtClose) {
  const std::string pluginIni = dir.file("UserFunc/MovraArithmeticFunc.ini");
  std::filesystem::create_directory(pluginIni);
  {
    TFormMain form(dir.file("movra32"), {});
    form.show();
    mvtest::Settle();
    g_MainProc->OpenUserFuncs();
    EXPECT_EQ(form.Action("User00Action")->text(), QStringLiteral("［β版機能］ &8ビットグレー..."));
    EXPECT_TRUE(boxes.messages().empty());
    form.close();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text,
              "設定を保存できませんでした。\n\n" + pluginIni + "\n\n" + std::strerror(EISDIR));
  }
  EXPECT_EQ(boxes.messages().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(pluginIni));
}

// A person starts the program and closes it without changing anything:
// though the program, the parameter store and the plug-in all set their
// keys at close, no settings file is written again (same inode, same time).
// After one option changed, the program INI alone is; functions that ran
// again with the settings they had leave their files alone.
TEST_F(ToolsMenu, SettingsFilesAreWrittenOnlyWhenAValueChanged) {
  const std::string files[] = {dir.file("movra32.ini"), dir.file("data/mvopt.ini"),
                               dir.file("UserFunc/MovraArithmeticFunc.ini"), dir.file("data/customopr.dat")};
  const auto run = [&](const std::function<void(TFormMain&)>& change) {
    for (const std::string& file : files) IniDiscard(file.c_str());  // a new process reads them afresh
    // Not shown: the offscreen platform puts a shown window a frame margin
    // away from where it was placed, and the placement is a setting too
    // (the screen test shows the window).
    TFormMain form(dir.file("movra32"), {});
    mvtest::Settle();
    g_MainProc->OpenUserFuncs();
    change(form);
    form.close();
  };
  // Smoothing and the custom kernel ran: their sections and the kernel file.
  const auto functionsRan = [] {
    g_MovraPrm->FuncCommon[11].Used = 1;
    g_MovraPrm->FuncCommon[27].Used = 1;
  };
  run([&](TFormMain&) { functionsRan(); });  // the first run writes them all
  const struct {
    const char* what;
    std::function<void(TFormMain&)> change;
    bool rewritten[std::size(files)];
  } runs[] = {
      {"nothing changed", [](TFormMain&) {}, {false, false, false, false}},
      {"the grid turned on, functions ran as before",
       [&](TFormMain& form) {
         form.Action("GridAction")->trigger();
         functionsRan();
       },
       {true, false, false, false}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    mvtest::FileStamp before[std::size(files)] {};
    for (size_t i = 0; i < std::size(files); ++i) {
      ASSERT_TRUE(mvtest::AgeFile(files[i])) << files[i];
      before[i] = mvtest::StampOf(files[i]);
    }
    run(r.change);
    EXPECT_TRUE(boxes.messages().empty());
    for (size_t i = 0; i < std::size(files); ++i) {
      const mvtest::FileStamp after = mvtest::StampOf(files[i]);
      ASSERT_NE(after.modifiedNs, -1) << files[i];
      EXPECT_EQ(after != before[i], r.rewritten[i]) << files[i];
    }
  }
  EXPECT_EQ(IniGetInt(files[0].c_str(), "Option", "Grid", 0), 1);
}

}  // namespace
