// Every dialog and result window of this area by keyboard: Enter on a
// focused push button clicks that button and leaves the dialog open (the
// buttons that end it aside), and a mnemonic that several controls share
// reaches each of them by repeated presses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "depth_records.h"
#include "keyboard_reach.h"
#include "message_recorder.h"
#include "mvcolor.h"
#include "mvdialogs/affinedlg.h"
#include "mvdialogs/analyoptdlg.h"
#include "mvdialogs/analyresult.h"
#include "mvdialogs/avedlg.h"
#include "mvdialogs/chmixerdlg.h"
#include "mvdialogs/coorddlg.h"
#include "mvdialogs/customdlg.h"
#include "mvdialogs/deinterlacedlg.h"
#include "mvdialogs/depthdlg.h"
#include "mvdialogs/edgedlg.h"
#include "mvdialogs/framedline.h"
#include "mvdialogs/framedlut.h"
#include "mvdialogs/histdlg.h"
#include "mvdialogs/linearrangedlg.h"
#include "mvdialogs/monodlg.h"
#include "mvdialogs/morphdlg.h"
#include "mvdialogs/offsetgaindlg.h"
#include "mvdialogs/radiogroup.h"
#include "mvdialogs/rankdlg.h"
#include "mvdialogs/recanvasdlg.h"
#include "preview_window.h"
#include "qt_test_app.h"
#include "reference_tools.h"
#include "shown_dialog.h"

namespace {

using mvtest::OptCommon;

// What the dialogs are shown with: an owner that takes previews, recorded
// message boxes and file dialogs (all cancelled), the records they edit.
struct Stage {
  bool app = (mvtest::TestApp(), true);  // before any widget
  mvtest::PreviewWindow owner;
  mvtest::MessageRecorder boxes;
  mvtest::FileDialogRecorder files;
  mvtest::TempDir dir;
  std::vector<std::unique_ptr<mvtest::DepthRecord>> depth;
  std::vector<uint32_t> counts = std::vector<uint32_t>(256, 1);
};

struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>(Stage&)> make;
  QStringList ending = {"OKBtn", "CancelBtn"};  // the buttons that end it
  QString shared = {};                         // the letters that several controls share
};

template <typename Dlg, typename Record>
std::unique_ptr<QWidget> Option(Stage& s, const Record& record) {
  auto dlg = std::make_unique<Dlg>(s.owner.handle());
  dlg->SetParams(OptCommon(1, 25), record);
  return dlg;
}

std::unique_ptr<QWidget> Depth(Stage& s, int code, int method) {
  s.depth.push_back(std::make_unique<mvtest::DepthRecord>(code));
  tag_DEPTHPRM& r = s.depth.back()->r;
  r.MethodSelect = method;
  auto dlg = std::make_unique<TDepthOptDlg>(s.owner.handle());
  dlg->SetParams(OptCommon(), r, 0);
  return dlg;
}

std::vector<DialogCase> AllDialogs() {
  std::vector<DialogCase> cases = {
      {"smoothing", [](Stage& s) { return Option<TAveOptDlg>(s, tag_AVEPRM{1, 0, 2.5}); }},
      {"rank", [](Stage& s) { return Option<TRankOptDlg>(s, tag_RANKPRM{0, 5, 1}); }},
      {"edge", [](Stage& s) { return Option<TEdgeOptDlg>(s, tag_EDGEPRM{}); }},
      {"morphology", [](Stage& s) { return Option<TMorphOptDlg>(s, tag_MORPHPRM{}); }},
      {"binarisation", [](Stage& s) { return Option<TMonoOptDlg>(s, tag_MONOPRM{0, 127, 128}); }},
      {"channel mixer",
       [](Stage& s) {
         auto dlg = std::make_unique<TChMixerOptDlg>(s.owner.handle());
         dlg->SetParams(3, OptCommon(), tag_CHMIXPRM{});
         return std::unique_ptr<QWidget>(std::move(dlg));
       }},
      {"custom kernel", [](Stage& s) { return Option<TCustomOptDlg>(s, tag_CUSTOMPRM{}); }},
      {"canvas", [](Stage& s) { return Option<TReCanvasOptDlg>(s, tag_RECANVASPRM{}); }},
      {"de-interlace", [](Stage& s) { return Option<TDeInterlaceOptDlg>(s, tag_DEINTERPRM{}); }},
      {"affine", [](Stage& s) { return Option<TAffineOptDlg>(s, tag_AFFINEPRM{1, 0, 0, 1}); }},
      {"projections", [](Stage& s) { return Option<TAnalyLocOptDlg>(s, tag_ANALYLOCPRM{1}); }},
      {"features", [](Stage& s) { return Option<TAnalyColOptDlg>(s, tag_ANALYCOLPRM{1}); }},
      {"offset and gain", [](Stage&) { return std::unique_ptr<QWidget>(std::make_unique<TOffsetGainDlg>(nullptr)); }},
      {"rule", [](Stage&) { return std::unique_ptr<QWidget>(std::make_unique<TLinearRangeDlg>(nullptr)); }},
      {"histogram",
       [](Stage& s) {
         auto dlg = std::make_unique<TDlgHist>(s.owner.handle(), s.dir.file("movra32.ini"));
         tag_HISTDATA data{};
         data.table[0] = s.counts.data();
         data.levels = 256;
         EXPECT_EQ(dlg->SetHistogram(8, data), 0);
         return std::unique_ptr<QWidget>(std::move(dlg));
       }},
      {"measurement result",
       [](Stage& s) {
         return std::unique_ptr<QWidget>(std::make_unique<TFormAnalyResult>(s.owner.handle(), s.dir.file("movra32.ini")));
       },
       {"Button1"}},
  };
  for (int mode = 0; mode < 4; ++mode)
    cases.push_back({"coordinates", [mode](Stage& s) {
                       auto dlg = std::make_unique<TCoordinateOptDlg>(s.owner.handle());
                       dlg->SetParams(mode, OptCommon(), tag_AFFINEPRM{1, 0, 0, 1, 0, 0, 0, 0, 1, 1});
                       return std::unique_ptr<QWidget>(std::move(dlg));
                     }});
  // The tone dialog with each method's frame, for one channel and for three.
  const char* const methods[] = {"rules", "bits", "table"};
  for (int code : {2056, 12312})
    for (int method = 0; method < 3; ++method) {
      QString shared = code == 2056 ? QString() : QStringLiteral("M");
      if (method == 2) shared.prepend(QLatin1Char('L'));
      cases.push_back({methods[method], [code, method](Stage& s) { return Depth(s, code, method); }, {"OKBtn", "CancelBtn"},
                       shared});
    }
  return cases;
}

TEST(DialogKeys, EnterOnAFocusedButtonClicksItAndTheDialogStaysOpen) {
  Stage s;
  std::set<QString> tried;
  for (const DialogCase& c : AllDialogs()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> w = c.make(s);
    w->show();
    mvtest::ExpectEnterClicksEachButton(w.get(), c.ending);
    for (QPushButton* b : w->findChildren<QPushButton*>()) tried.insert(b->objectName());
  }
  // The buttons that used to hand Enter to OK are among them.
  for (const char* name : {"FillButton", "OpenBitBtn", "SaveBitBtn", "LoadButton", "SaveButton", "DefaultButton",
                           "Button1", "Button2", "Button3", "ExprButton", "InverseButton"})
    EXPECT_TRUE(tried.count(QString::fromLatin1(name))) << name;
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{});
}

TEST(DialogKeys, EnterElsewhereIsStillOk) {
  Stage s;
  for (int method = 0; method < 3; ++method) {
    auto dlg = Depth(s, 12312, method);
    auto* depth = static_cast<TDepthOptDlg*>(dlg.get());
    mvtest::Activate(depth);
    depth->SameCheckBox->setFocus();
    QTest::keyClick(depth->SameCheckBox, Qt::Key_Return);
    EXPECT_EQ(depth->result(), QDialog::Accepted) << method;
  }
}

TEST(DialogKeys, SharedMnemonicsReachEveryControlInTurn) {
  Stage s;
  for (const DialogCase& c : AllDialogs()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> w = c.make(s);
    w->show();
    const std::vector<QChar> shared = mvtest::ExpectSharedMnemonicsReachEachHolder(w.get());
    EXPECT_EQ(QString(shared.data(), static_cast<qsizetype>(shared.size())), c.shared);
  }
}

// The table page: Alt+L reaches the fill box and the load button in turn;
// with the button reached, Enter loads and the dialog stays open. In three
// channels Alt+M reaches the method and the same-for-all box; Space then
// ticks the box.
TEST(DialogKeys, ToneDialogsSharedLettersThenEnterOrSpaceActs) {
  Stage s;
  auto w = Depth(s, 12312, 2);
  auto* dlg = static_cast<TDepthOptDlg*>(w.get());
  mvtest::Activate(dlg);
  QLineEdit* fill = dlg->FrameDLUT->FillEdit;
  for (int press = 0; press < 2 && QApplication::focusWidget() != dlg->LoadButton; ++press) {
    QTest::keyClick(dlg, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(QApplication::focusWidget() == dlg->LoadButton || QApplication::focusWidget() == fill);
  }
  ASSERT_EQ(QApplication::focusWidget(), dlg->LoadButton);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(s.files.requests().size(), 1u) << "the load button's file dialog";
  EXPECT_TRUE(dlg->isVisible());

  for (int press = 0; press < 2 && QApplication::focusWidget() != dlg->SameCheckBox; ++press)
    QTest::keyClick(dlg, Qt::Key_M, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), dlg->SameCheckBox);
  EXPECT_FALSE(dlg->SameCheckBox->isChecked()) << "reaching it ticks nothing";
  QTest::keyClick(dlg->SameCheckBox, Qt::Key_Space);
  EXPECT_TRUE(dlg->SameCheckBox->isChecked());
  EXPECT_TRUE(dlg->isVisible());
}

}  // namespace
