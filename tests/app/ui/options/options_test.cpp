// The options dialog: the three settings, and the display tables edited in
// the depth dialog, applied to the environment and written only after OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "child_process.h"
#include "keyboard_reach.h"
#include "message_recorder.h"
#include "modal_dialog.h"
#include "mvdialogs/depthdlg.h"
#include "mvdialogs/framedlut.h"
#include "mvenv/env.h"
#include "mvoptions/optiondlg.h"
#include "mvparams/movraprm.h"
#include "mvplatform/fileio.h"
#include "mvplatform/ini.h"
#include "mvplatform/memblock.h"
#include "mvradiogroup/radiogroup.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest() : env(dir.file("movra32")), prm(dir.file("movra32")) {
    mvtest::TestApp();
    // What the main window does at start-up.
    env.ReadOption();
    prm.AllocDepthLuts();
    prm.AllocDisplayLuts();
    prm.ReadAll();
    prm.ReadDisplaySections();
    for (int i = 0; i < clsEnv::kDisplaySets; ++i) env.BuildDisplayLut(i, prm.Disp[i]);
    prm.FreeDisplayLuts();
    prm.DispCommon[DepthDispUCR].SkipNextDlg = 0;
  }
  ~OptionsTest() override {
    for (int i = 0; i < clsEnv::kDisplaySets; ++i) env.FreeDisplayLut(i);
    IniDiscard(prm.IniPath.c_str());
  }

  std::string Ini() {
    IniFlush(prm.IniPath.c_str());
    return mvtest::ReadText(prm.IniPath);
  }
  std::string DataFile(const char* name) { return mvtest::ReadText(prm.DataDir + "/" + name); }
  uint8_t EnvEntry(int set, int i) { return static_cast<const uint8_t*>(env.DispLut[set].Lut[0])[i]; }

  // Runs the options dialog; `drive` gets it while it is shown.
  bool Run(std::function<void(TOptionDlg&)> drive) {
    mvtest::WhenModal<TOptionDlg>(drive);
    return RunOptionDlg(nullptr, env, prm);
  }
  // Clicks a table's button: the depth dialog inverts its current table and ends with `ok`.
  static void EditInverted(QPushButton* button, bool ok) {
    mvtest::WhenModal<TDepthOptDlg>([ok](TDepthOptDlg& depth) {
      EXPECT_FALSE(depth.PreviewButton->isEnabled());
      depth.MethodRadioGroup->Button(2)->click();
      depth.FrameDLUT->InverseButton->click();
      (ok ? depth.OKBtn : depth.CancelBtn)->click();
    });
    button->click();
  }

  mvtest::TempDir dir;
  mvtest::MessageRecorder boxes;
  clsEnv env;
  clsMovraPrm prm;
};

// On each page, Enter on a focused table button clicks it (its depth dialog
// is cancelled here) and the options dialog stays open; no page shares a
// mnemonic.
TEST_F(OptionsTest, EnterOnAFocusedButtonOpensItsTable) {
  const std::string ini = Ini();
  int tried = 0;
  EXPECT_FALSE(Run([&](TOptionDlg& dlg) {
    for (int page = 0; page < dlg.OptionPageControl->count(); ++page) {
      dlg.OptionPageControl->setCurrentIndex(page);
      tried += mvtest::ExpectEnterClicksEachButton(&dlg);
      EXPECT_TRUE(mvtest::ExpectSharedMnemonicsReachEachHolder(&dlg).empty()) << page;
    }
    dlg.CancelBtn->click();
  }));
  EXPECT_EQ(tried, 5) << "Gray, RGB, CMYK, UCR and the inverse BG table; BG is disabled";
  EXPECT_EQ(Ini(), ini);
}

TEST_F(OptionsTest, OkWithoutEditingChangesOnlyTheThreeSettings) {
  const std::string ini = Ini();
  const std::string gray = DataFile("Disp-16To8-0.dat");
  const void* tables[6];
  for (int i = 0; i < 6; ++i) tables[i] = env.DispLut[i].Lut[0];
  env.Cross = 0, env.Zoom = 5, env.CMYKToRGB = 1;
  EXPECT_TRUE(Run([](TOptionDlg& d) {
    EXPECT_EQ(d.OptionPageControl->currentIndex(), 0);
    EXPECT_EQ(d.rgCross->ItemIndex(), 0);
    EXPECT_EQ(d.rgZoom->ItemIndex(), 1);  // any nonzero centre shows the view centre
    EXPECT_EQ(d.CMYKToRGBMethodRadioGroup->ItemIndex(), 1);
    EXPECT_FALSE(d.EditDspBGLUTButton->isEnabled());
    d.rgCross->Button(1)->click();
    d.rgZoom->Button(0)->click();
    d.CMYKToRGBMethodRadioGroup->Button(3)->click();
    d.OKBtn->click();
  }));
  EXPECT_EQ(env.Cross, 1);
  EXPECT_EQ(env.Zoom, 0);
  EXPECT_EQ(env.CMYKToRGB, 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(env.DispLut[i].Lut[0], tables[i]) << "set " << i << " was rebuilt";
  EXPECT_EQ(Ini(), ini);
  EXPECT_EQ(DataFile("Disp-16To8-0.dat"), gray);
  EXPECT_EQ(prm.Disp[DepthDispGray].Lut[0], nullptr);  // the store's display tables are released
  EXPECT_TRUE(boxes.messages().empty());
}

TEST_F(OptionsTest, CancelAfterEditingTheGrayTableChangesNothing) {
  const std::string ini = Ini();
  const std::string gray = DataFile("Disp-16To8-0.dat");
  const uint8_t before = EnvEntry(DepthDispGray, 0x1234);
  EXPECT_FALSE(Run([](TOptionDlg& d) {
    EditInverted(d.EditDspGrayLUTButton, true);
    EXPECT_EQ(d.Common[DepthDispGray].Used, 1);
    d.CancelBtn->click();
  }));
  EXPECT_EQ(EnvEntry(DepthDispGray, 0x1234), before);
  EXPECT_EQ(Ini(), ini);
  EXPECT_EQ(DataFile("Disp-16To8-0.dat"), gray);
  // The next options dialog reads the tables from their files again.
  EXPECT_TRUE(Run([](TOptionDlg& d) {
    EXPECT_EQ(d.Record[DepthDispGray].MethodSelect, 0);
    EXPECT_EQ(static_cast<const uint8_t*>(d.Record[DepthDispGray].Lut[0])[0x1234], 0x12);
    d.OKBtn->click();
  }));
}

TEST_F(OptionsTest, OkAfterEditingUcrRewritesItsSectionAndFileAndRebuildsIt) {
  const std::string gray = DataFile("Disp-16To8-0.dat");
  ASSERT_EQ(EnvEntry(DepthDispUCR, 10), 10);
  EXPECT_TRUE(Run([](TOptionDlg& d) {
    EditInverted(d.EditDspUCRLUTButton, true);
    d.OKBtn->click();
  }));
  EXPECT_EQ(EnvEntry(DepthDispUCR, 10), 245);  // rebuilt before the images are redrawn
  const std::string ucr = DataFile("Disp-UCR-0.dat");
  ASSERT_EQ(ucr.size(), 256u);
  EXPECT_EQ(static_cast<uint8_t>(ucr[10]), 245);
  EXPECT_EQ(IniGetInt(prm.IniPath.c_str(), "DepthDispUCR", "MethodSelect", -1), 2);
  EXPECT_EQ(IniGetInt(prm.IniPath.c_str(), "DepthDispGray", "MethodSelect", -1), -1);  // never written
  EXPECT_EQ(IniGetInt(prm.IniPath.c_str(), "DepthDispBG", "MethodSelect", -1), -1);
  EXPECT_EQ(DataFile("Disp-16To8-0.dat"), gray);
  EXPECT_EQ(prm.DispCommon[DepthDispUCR].Used, 0);
}

TEST_F(OptionsTest, TablesThatCannotBeSavedAreReportedOnce) {
  FileSetWriteFailHook([](int) { return 1; });  // a full disk
  EXPECT_TRUE(Run([](TOptionDlg& d) {
    EditInverted(d.EditDspUCRLUTButton, true);
    d.OKBtn->click();
  }));
  FileSetWriteFailHook(nullptr);
  ASSERT_EQ(boxes.messages().size(), 1u);
  const std::string text = boxes.messages()[0].text;
  EXPECT_EQ(text.rfind("設定を保存できませんでした。\n\n", 0), 0u) << text;
  const std::string ini = prm.IniPath + "\n\n" + std::strerror(ENOSPC);
  EXPECT_EQ(text.substr(text.size() - std::min(text.size(), ini.size())), ini) << text;
  EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_INFORMATION);
  // Everything else as after a save.
  EXPECT_EQ(EnvEntry(DepthDispUCR, 10), 245);
  EXPECT_EQ(prm.DispCommon[DepthDispUCR].Used, 0);
  EXPECT_EQ(prm.Disp[DepthDispUCR].Lut[0], nullptr);
}

// A table edit whose save failed (the disk refused every write) stays this
// copy's change: the next OK, with no edit of its own, writes it, and so does
// the close where no OK came.
TEST_F(OptionsTest, ATableWhoseSaveFailedIsWrittenAtTheNextSave) {
  struct Case {
    const char* table;
    QPushButton* TOptionDlg::*button;
    const char* section;
    size_t entry, size;
    bool savedAtTheClose;
  } cases[] = {
      {"Disp-16To8-0.dat", &TOptionDlg::EditDspGrayLUTButton, "DepthDispGray", 0x1234, 65536, false},
      {"Disp-UCR-0.dat", &TOptionDlg::EditDspUCRLUTButton, "DepthDispUCR", 10, 256, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string before = DataFile(c.table);
    FileSetWriteFailHook([](int) { return 1; });
    EXPECT_TRUE(Run([&](TOptionDlg& d) {
      EditInverted(d.*c.button, true);
      d.OKBtn->click();
    }));
    FileSetWriteFailHook(nullptr);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(DataFile(c.table), before);
    if (c.savedAtTheClose)
      EXPECT_EQ(prm.WriteAll(), 0);
    else
      EXPECT_TRUE(Run([](TOptionDlg& d) { d.OKBtn->click(); }));
    EXPECT_EQ(boxes.messages().size(), 1u) << boxes.texts().back();
    const std::string after = DataFile(c.table);
    ASSERT_EQ(after.size(), c.size);
    EXPECT_EQ(static_cast<uint8_t>(after[c.entry]), 255 - static_cast<uint8_t>(before[c.entry]));
    EXPECT_EQ(IniGetInt(prm.IniPath.c_str(), c.section, "MethodSelect", -1), 2);
    boxes.Clear();
  }
}

// A table whose file cannot be written (its name points into a folder that
// is gone) is named in one message after OK; its INI keys are written.
TEST_F(OptionsTest, ATableFileThatCannotBeWrittenIsReported) {
  const std::string gone = dir.file("gone/UCR");
  IniWriteString(prm.IniPath.c_str(), "DepthDispUCR", "LUT_Name", gone.c_str());
  EXPECT_TRUE(Run([](TOptionDlg& d) {
    EditInverted(d.EditDspUCRLUTButton, true);
    d.OKBtn->click();
  }));
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"設定を保存できませんでした。\n\n" + gone + "-0.dat\n\n" + std::strerror(ENOENT)});
  EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_INFORMATION);
  EXPECT_EQ(IniGetInt(prm.IniPath.c_str(), "DepthDispUCR", "MethodSelect", -1), 2);
}

// Two copies of the program: while this one's options dialog is open,
// another (a child process) saves its own clip bound of the gray and the RGB
// display tables and its own RGB table. This copy's user then inverts the
// gray table and confirms the RGB one unchanged: OK saves the gray table's
// edit beside the other copy's key of that section, and the other copy's RGB
// key and table stay.
TEST_F(OptionsTest, OkKeepsWhatAnotherCopySavedThatThisOneDidNotChange) {
  const std::string rgbTable = prm.DataDir + "/Disp-48To24-1.dat";
  const std::vector<uint8_t> otherRgb(65536, 0x11);
  EXPECT_TRUE(Run([&](TOptionDlg& d) {
    const std::optional<int> saved = mvtest::RunInChild<int>(
        [&] {
          IniDiscard(prm.IniPath.c_str());  // the other copy has none of this one's settings
          return true;
        },
        [&] {
          for (const char* section : {"DepthDispGray", "DepthDispRGB"})
            IniWriteDouble(prm.IniPath.c_str(), section, "ClipMax", 100.0);
          mvtest::WriteBytes(rgbTable, otherRgb);
          return IniFlush(prm.IniPath.c_str());
        });
    EXPECT_EQ(saved, 0);
    EditInverted(d.EditDspGrayLUTButton, true);
    mvtest::WhenModal<TDepthOptDlg>([](TDepthOptDlg& depth) { depth.OKBtn->click(); });
    d.EditDspRGBLUTButton->click();
    EXPECT_EQ(d.Common[DepthDispRGB].Used, 1);
    d.OKBtn->click();
  }));
  IniDiscard(prm.IniPath.c_str());
  EXPECT_EQ(IniGetInt(prm.IniPath.c_str(), "DepthDispGray", "MethodSelect", -1), 2);
  EXPECT_EQ(static_cast<uint8_t>(DataFile("Disp-16To8-0.dat")[0x1234]), 255 - 0x12);
  for (const char* section : {"DepthDispGray", "DepthDispRGB"})
    EXPECT_EQ(IniGetDouble(prm.IniPath.c_str(), section, "ClipMax", -1.0), 100.0) << section;
  EXPECT_EQ(mvtest::ReadBytes(rgbTable), otherRgb);
}

TEST_F(OptionsTest, CancelInTheDepthDialogLeavesTheTable) {
  EXPECT_TRUE(Run([](TOptionDlg& d) {
    EditInverted(d.EditDspIBGLUTButton, false);
    EXPECT_EQ(d.Common[DepthDispIBG].Used, 0);
    d.OKBtn->click();
  }));
  EXPECT_EQ(EnvEntry(DepthDispIBG, 10), 10);
  EXPECT_EQ(IniGetInt(prm.IniPath.c_str(), "DepthDispIBG", "MethodSelect", -1), -1);
}

TEST_F(OptionsTest, TablesThatCannotBeHadDisableTheirButtons) {
  MemSetFailHook([](size_t bytes) { return bytes == 65536 ? 1 : 0; });
  const int16_t code = prm.Disp[DepthDispRGB].Code;
  EXPECT_TRUE(Run([](TOptionDlg& d) {
    EXPECT_FALSE(d.TablesLoaded());
    for (QPushButton* b : {d.EditDspGrayLUTButton, d.EditDspRGBLUTButton, d.EditDspCMYKLUTButton,
                           d.EditDspUCRLUTButton, d.EditDspBGLUTButton, d.EditDspIBGLUTButton})
      EXPECT_FALSE(b->isEnabled());
    d.EditDisplayLut(0);  // refused without a depth dialog
    d.OKBtn->click();
  }));
  MemSetFailHook(nullptr);
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.messages()[0].text, "メモリが不足しています。");
  EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_ERROR);
  EXPECT_EQ(prm.Disp[DepthDispRGB].Code, code);  // the empty copies never reach the store
}

TEST_F(OptionsTest, AWorkingCopyThatCannotBeMadeIsReported) {
  EXPECT_TRUE(Run([](TOptionDlg& d) {
    MemSetFailHook([](size_t bytes) { return bytes == 256 ? 1 : 0; });
    d.EditDspUCRLUTButton->click();  // no depth dialog shows
    MemSetFailHook(nullptr);
    d.OKBtn->click();
  }));
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.messages()[0].text, "メモリが不足しています。");
  EXPECT_EQ(boxes.messages()[0].icon, MV_ICON_WARNING);
}

}  // namespace
