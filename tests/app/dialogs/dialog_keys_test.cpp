// Every dialog and result window of this area by keyboard: Enter on a
// focused push button clicks that button and leaves the dialog open (the
// buttons that end it aside), a mnemonic that several controls share
// reaches each of them by repeated presses, and Tab passes the tone
// dialog's grids as one stop while the kernel grid keeps it for its cells.
// Buttons that show a picture alone carry a tip.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <initializer_list>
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
#include "mvdialogs/rankdlg.h"
#include "mvdialogs/recanvasdlg.h"
#include "mvradiogroup/radiogroup.h"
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

// The identity transformation; `value` for both of the coordinate dialog's inputs.
tag_AFFINEPRM Identity(double value = 0) {
  tag_AFFINEPRM a{};
  a.XX = a.YY = 1;
  a.ValueX = a.ValueY = value;
  return a;
}

// A measurement record that selects its first measure.
template <typename Record>
Record FirstMeasure() {
  Record r{};
  r.Select = 1;
  return r;
}

// `rules`: that many rules in every channel instead of the defaults.
std::unique_ptr<QWidget> Depth(Stage& s, int code, int method, int rules = 0) {
  s.depth.push_back(std::make_unique<mvtest::DepthRecord>(code));
  tag_DEPTHPRM& r = s.depth.back()->r;
  r.MethodSelect = method;
  if (rules > 0)
    for (tag_CHANNELRULES& lines : r.Lines) {
      lines.RuleCount = rules;
      for (uint32_t k = 0; k < static_cast<uint32_t>(rules); ++k) lines.Rule[k] = {10 * k, 10 * k + 9, k, k};
    }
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
      {"affine", [](Stage& s) { return Option<TAffineOptDlg>(s, Identity()); }},
      {"projections", [](Stage& s) { return Option<TAnalyLocOptDlg>(s, FirstMeasure<tag_ANALYLOCPRM>()); }},
      {"features", [](Stage& s) { return Option<TAnalyColOptDlg>(s, FirstMeasure<tag_ANALYCOLPRM>()); }},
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
                       dlg->SetParams(mode, OptCommon(), Identity(1));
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

// A widget a person can Tab to in `window`.
bool IsTabStop(QWidget* w, QWidget* window) {
  return w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() &&
         w->isEnabled() && w->focusProxy() == nullptr;
}

// The Tab stop just before (or after) `group` in the Tab order, where a
// person stands to Tab (or Shift+Tab) into it; null when that stop keeps Tab
// for itself (a grid that walks its cells with Tab).
QWidget* TabStopBeside(TRadioGroup* group, bool before) {
  QWidget* w = group->Button(before ? 0 : group->Count() - 1);
  for (int step = 0; step < 1000; ++step) {
    w = before ? w->previousInFocusChain() : w->nextInFocusChain();
    if (group->isAncestorOf(w) || !IsTabStop(w, group->window())) continue;
    auto* view = qobject_cast<QAbstractItemView*>(w);
    return view && view->tabKeyNavigation() ? nullptr : w;
  }
  return nullptr;
}

// Every radio group of every dialog by keyboard: Tab (and Shift+Tab) enters
// it on its chosen item, and the arrow keys move the choice, running the
// group's handler once per change, as a click does.
TEST(DialogKeys, TabEntersEachRadioGroupOnItsChoiceAndArrowsMoveIt) {
  Stage s;
  int groups = 0;
  for (const DialogCase& c : AllDialogs()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> w = c.make(s);
    mvtest::Activate(w.get());
    mvtest::ModalCanceller canceller(w.get());
    for (QGroupBox* box : w->findChildren<QGroupBox*>()) {
      auto* group = dynamic_cast<TRadioGroup*>(box);  // no meta-object of its own
      if (group == nullptr || !group->isVisible() || !group->isEnabled() || group->Count() < 2) continue;
      SCOPED_TRACE(group->objectName().toStdString());
      ++groups;
      // A person's click chooses the second item.
      group->Button(1)->click();
      ASSERT_EQ(group->ItemIndex(), 1);
      int entered = 0;
      for (bool before : {true, false}) {
        QWidget* from = TabStopBeside(group, before);
        if (from == nullptr) continue;
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, before ? Qt::Key_Tab : Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), group->Button(1)) << (before ? "Tab" : "Shift+Tab");
        ++entered;
      }
      ASSERT_GT(entered, 0) << "the group cannot be reached by Tab";
      ASSERT_EQ(QApplication::focusWidget(), group->Button(1));
      int runs = 0;
      const std::function<void()> handler = group->OnClick;
      group->OnClick = [&] {
        ++runs;
        if (handler) handler();
      };
      // The first item lies above (one column) or to the left (one row).
      auto press = [&](Qt::Key first, Qt::Key second, int item) {
        QTest::keyClick(QApplication::focusWidget(), first);
        if (QApplication::focusWidget() == group->Button(1 - item)) QTest::keyClick(QApplication::focusWidget(), second);
        EXPECT_EQ(group->ItemIndex(), item);
        EXPECT_EQ(QApplication::focusWidget(), group->Button(item));
      };
      press(Qt::Key_Up, Qt::Key_Left, 0);
      EXPECT_EQ(runs, 1);
      press(Qt::Key_Down, Qt::Key_Right, 1);
      EXPECT_EQ(runs, 2) << "once per change";
      group->OnClick = handler;
    }
  }
  EXPECT_GE(groups, 20);
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{});
}

// The table page's grid keeps the arrow keys and gives Tab back: Tab goes
// from the grid, and from a cell being typed in (what was typed kept), to
// the fill box and on to the tool buttons; Space on 反転 inverts the table.
TEST(DialogKeys, TabLeavesTheToneTableGridAndReachesItsButtons) {
  Stage s;
  for (int code : {2056, 4112}) {  // 8 bits; 16 bits, with its pages
    SCOPED_TRACE(code);
    auto w = Depth(s, code, 2);
    auto* dlg = static_cast<TDepthOptDlg*>(w.get());
    TFrameDLUT* frame = dlg->FrameDLUT;
    mvtest::Activate(dlg);
    QTableWidget* grid = frame->DepthGrid;
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentCell(0, 1);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1) << "the arrow keys move in the grid";
    auto focus = [] { return QApplication::focusWidget(); };
    ASSERT_TRUE(grid->isAncestorOf(focus()) || focus() == grid);
    // A cell being typed in: Tab keeps the number and leaves.
    QTest::keyClicks(focus(), QStringLiteral("7"));
    ASSERT_NE(focus(), grid) << "an editor is open";
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), frame->FillEdit);
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("7"));
    // Shift+Tab comes back to the grid; Tab leaves it at once.
    QTest::keyClick(focus(), Qt::Key_Backtab);
    EXPECT_TRUE(focus() == grid || grid->isAncestorOf(focus()));
    if (focus() != grid) QTest::keyClick(focus(), Qt::Key_Escape);
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), frame->FillEdit);
    for (QWidget* next : std::initializer_list<QWidget*>{frame->FillButton, frame->ExprButton, frame->InverseButton}) {
      QTest::keyClick(focus(), Qt::Key_Tab);
      EXPECT_EQ(focus(), next) << next->objectName().toStdString();
    }
    if (code == 4112) {
      QTest::keyClick(focus(), Qt::Key_Tab);
      EXPECT_EQ(focus(), frame->PageUpDown) << "the page controls of a 16-bit table";
      QTest::keyClick(focus(), Qt::Key_Backtab);
    }
    ASSERT_EQ(focus(), frame->InverseButton);
    const uint32_t max = code == 2056 ? 255 : 65535;
    const uint32_t entry0 = frame->Entry(0, 0);
    QTest::keyClick(focus(), Qt::Key_Space);
    EXPECT_EQ(frame->Entry(0, 0), max - entry0);
    EXPECT_EQ(frame->Entry(0, 1), max - 7) << "the typed number, inverted";
    EXPECT_TRUE(dlg->isVisible());
  }
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{});
}

// The rule page's grid is one stop on the way through the dialog: Tab
// enters it from the control before and leaves it for 追加, Shift+Tab goes
// back the same way, and the arrow keys move the chosen rule. However often
// a person tabs round the dialog, the chosen rule stays chosen, so 編集 and
// 削除 stay enabled. For the tone dialog and both conversions.
TEST(DialogKeys, TabPassesTheRuleGridAsOneStopAndArrowsMoveItsRule) {
  Stage s;
  auto focus = [] { return QApplication::focusWidget(); };
  for (int code : {2056, 4104, 2064, 12312}) {  // tone; to 16 bits; to 8 bits; RGB tone
    SCOPED_TRACE(code);
    auto w = Depth(s, code, 0, 3);
    auto* dlg = static_cast<TDepthOptDlg*>(w.get());
    TFrameDLine* frame = dlg->FrameDLine;
    QTableWidget* grid = frame->DepthGrid;
    mvtest::Activate(dlg);
    QWidget* before = grid->previousInFocusChain();
    while (!IsTabStop(before, dlg)) before = before->previousInFocusChain();
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_EQ(focus(), grid);
    ASSERT_EQ(frame->SelectedRow(), 1);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) QTest::keyClick(grid, key);
    EXPECT_EQ(frame->SelectedRow(), 2) << "the arrow keys move the rule";
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(focus(), frame->Button1) << "Tab leaves the grid for 追加";
    QTest::keyClick(focus(), Qt::Key_Backtab);
    EXPECT_EQ(focus(), grid);
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_EQ(focus(), before) << "Shift+Tab leaves it backwards";
    QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_EQ(focus(), grid);
    // Round and round the dialog, as often as the fault report had it.
    std::set<QWidget*> stops;
    int onGrid = 0;
    for (int press = 1; press <= 82; ++press) {
      QTest::keyClick(focus(), Qt::Key_Tab);
      stops.insert(focus());
      onGrid += focus() == grid;
      ASSERT_EQ(frame->SelectedRow(), 2) << "press " << press;
    }
    EXPECT_EQ(onGrid, 82 / static_cast<int>(stops.size())) << "one stop per round";
    for (QWidget* stop : std::initializer_list<QWidget*>{grid, frame->Button1, frame->Button2, frame->Button3,
                                                         dlg->OKBtn, dlg->CancelBtn})
      EXPECT_TRUE(stops.count(stop)) << stop->objectName().toStdString();
    EXPECT_TRUE(frame->Button2->isEnabled() && frame->Button3->isEnabled());
    EXPECT_TRUE(frame->EditAction->isEnabled() && frame->DeleteAction->isEnabled());
    EXPECT_TRUE(dlg->isVisible());
  }
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{});
}

// The kernel grid is typed in cell by cell and keeps Tab: Tab and Shift+Tab
// walk its cells, and Tab in a cell being typed in keeps the number and
// goes on to the next cell.
TEST(DialogKeys, TabWalksTheKernelGridCells) {
  Stage s;
  auto w = Option<TCustomOptDlg>(s, tag_CUSTOMPRM{});
  auto* dlg = static_cast<TCustomOptDlg*>(w.get());
  mvtest::Activate(dlg);
  QTableWidget* grid = dlg->OprGrid;
  auto inGrid = [grid] { return QApplication::focusWidget() == grid || grid->isAncestorOf(QApplication::focusWidget()); };
  grid->setFocus(Qt::TabFocusReason);
  grid->setCurrentCell(0, 0);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_TRUE(inGrid());
  EXPECT_EQ(grid->currentColumn(), 1);
  QTest::keyClick(grid, Qt::Key_Backtab);
  EXPECT_TRUE(inGrid());
  EXPECT_EQ(grid->currentColumn(), 0);
  QTest::keyClicks(grid, QStringLiteral("5"));
  ASSERT_NE(QApplication::focusWidget(), grid) << "an editor is open";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(inGrid());
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("5"));
  EXPECT_EQ(grid->currentColumn(), 1);
}

// A button that shows a picture or an arrow alone names what it does in its
// tip; the rule page's arrows in the words of their actions.
TEST(DialogKeys, EveryPictureButtonHasATip) {
  Stage s;
  std::set<QString> pictures;
  for (const DialogCase& c : AllDialogs()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> w = c.make(s);
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      const QString text = b->text();
      if (std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetterOrNumber(); })) continue;
      EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
      pictures.insert(b->objectName());
    }
  }
  EXPECT_EQ(pictures, (std::set<QString>{"Button4", "Button5", "OpenBitBtn", "SaveBitBtn"}));
  auto w = Depth(s, 2056, 0);
  TFrameDLine* frame = static_cast<TDepthOptDlg*>(w.get())->FrameDLine;
  EXPECT_EQ(frame->Button4->toolTip(), QStringLiteral("優先度を上げる"));
  EXPECT_EQ(frame->Button5->toolTip(), QStringLiteral("優先度を下げる"));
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

// ---------------------------------------------------------------------------
// Tab out of the kernel grid at its ends, into the tone table's output
// values, and round the tone dialog in the order of its layout.

namespace {

QWidget* Focus() { return QApplication::focusWidget(); }

// The control a person sees with the focus: the grid for a cell being typed
// in, the spin box for its text, the radio group for its item.
QString StopName(QWidget* w) {
  while (w != nullptr && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
    w = w->parentWidget();
  return w != nullptr ? w->objectName() : QString();
}

// Types `text` key by key where the focus is, as a person does: the first
// key opens a cell's editor, the others go into it.
void Type(const QString& text) {
  for (QChar ch : text) QTest::keyClicks(Focus(), QString(ch));
}

// Tab (forward) or Shift+Tab, with Ctrl when `ctrl`, where the focus is;
// the keys as the X server sends them.
void TabKey(bool forward, bool ctrl = false) {
  const Qt::KeyboardModifiers ctrlMod = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  if (forward)
    QTest::keyClick(Focus(), Qt::Key_Tab, ctrlMod);
  else
    QTest::keyClick(Focus(), Qt::Key_Backtab, Qt::ShiftModifier | ctrlMod);
}

// The kernel grid, 3 x 3 and 7 x 7: Tab walks every cell row by row from the
// first and after the last goes on to the fill box below; Shift+Tab walks
// back from the last and before the first goes to the control before the
// grid in the Tab order (プレビュー, the last of the dialog). Ctrl+Tab and
// Ctrl+Shift+Tab leave from a middle cell at once. A cell being typed in
// keeps its number whichever way Tab leaves it.
TEST(DialogKeys, TabLeavesTheKernelGridAfterItsLastCellAndCtrlTabAtOnce) {
  Stage s;
  for (int half : {1, 3}) {
    SCOPED_TRACE(half);
    TCustomOptDlg dlg(s.owner.handle());
    dlg.SetParams(OptCommon(half, 25), tag_CUSTOMPRM{});
    mvtest::Activate(&dlg);
    QTableWidget* grid = dlg.OprGrid;
    const int side = 2 * half + 1;
    ASSERT_EQ(grid->rowCount(), side);
    QWidget* const after = dlg.FillEdit;
    QWidget* const before = dlg.PreviewButton;
    auto inGrid = [grid] { return Focus() == grid || grid->isAncestorOf(Focus()); };

    for (bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
      (forward ? before : after)->setFocus(Qt::OtherFocusReason);
      TabKey(forward);
      for (int k = 0; k < side * side; ++k) {
        const int cell = forward ? k : side * side - 1 - k;
        ASSERT_TRUE(inGrid()) << "cell " << cell;
        ASSERT_EQ(grid->currentRow() * side + grid->currentColumn(), cell);
        TabKey(forward);
      }
      EXPECT_EQ(Focus(), forward ? after : before) << "past the end the grid is left";
    }

    struct Leave {
      const char* keys;
      bool forward, ctrl;
      QString typed;  // empty: the grid has the focus, no cell is being typed in
      int row, column;
    };
    const Leave leaves[] = {
        {"Ctrl+Tab", true, true, {}, half, half},
        {"Ctrl+Shift+Tab", false, true, {}, half, half},
        {"Ctrl+Tab typing", true, true, QStringLiteral("3"), half, half - 1},
        {"Ctrl+Shift+Tab typing", false, true, QStringLiteral("-2"), half, half + 1},
        {"Tab typing in the last cell", true, false, QStringLiteral("9"), side - 1, side - 1},
        {"Shift+Tab typing in the first cell", false, false, QStringLiteral("4"), 0, 0},
    };
    for (const Leave& l : leaves) {
      SCOPED_TRACE(l.keys);
      grid->setFocus(Qt::OtherFocusReason);
      grid->setCurrentCell(l.row, l.column);
      if (!l.typed.isEmpty()) {
        Type(l.typed);
        ASSERT_NE(Focus(), grid) << "an editor is open";
      }
      TabKey(l.forward, l.ctrl);
      EXPECT_EQ(Focus(), l.forward ? after : before);
      if (!l.typed.isEmpty()) {
        EXPECT_EQ(grid->item(l.row, l.column)->text(), l.typed);
      }
    }
  }
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{});
}

// A person types a 3 x 3 kernel cell by cell with Tab between the cells and
// goes on with Tab: past the size, the corrections, the border choice and
// the post-processing, none of which Tab reached before, to OK. Enter there
// ends the dialog with the kernel as typed.
TEST(DialogKeys, TabFromTheKernelGridReachesOkAndTheKernelIsAsTyped) {
  Stage s;
  TCustomOptDlg dlg(s.owner.handle());
  dlg.SetParams(OptCommon(1, 25), tag_CUSTOMPRM{});
  mvtest::Activate(&dlg);
  dlg.PreviewButton->setFocus(Qt::OtherFocusReason);
  TabKey(true);
  for (int k = 1; k <= 9; ++k) {
    Type(QString::number(k));
    TabKey(true);
  }
  std::set<QString> passed;
  for (int press = 0; press < 30 && Focus() != dlg.OKBtn; ++press) {
    passed.insert(StopName(Focus()));
    TabKey(true);
  }
  ASSERT_EQ(Focus(), dlg.OKBtn);
  for (const char* name : {"FillEdit", "SizeComboBox", "AutoCorrectRadioG", "OuterRadioG", "ABSCheckBox"})
    EXPECT_TRUE(passed.count(QString::fromLatin1(name))) << name;
  EXPECT_FALSE(passed.count(QStringLiteral("OprGrid"))) << "the grid came round again before OK";
  QTest::keyClick(Focus(), Qt::Key_Return);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  tag_OPTCOMMON common{};
  tag_CUSTOMPRM record{};
  dlg.GetParams(&common, &record);
  EXPECT_EQ(common.WinSize, 1);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(record.Kernel[k], k + 1.0) << k;
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{});
}

// The tone table's input column is fixed: Tab into the grid, and Shift+Tab
// back into it, stand on the output value of the current row, so "7" and
// Enter set that entry (on the input column "7" would jump to row 7). The
// arrow keys and a click on an input value keep to the output column.
TEST(DialogKeys, TabIntoTheToneTableStandsOnTheOutputValue) {
  Stage s;
  for (int code : {2056, 4112}) {
    SCOPED_TRACE(code);
    auto w = Depth(s, code, 2);
    auto* dlg = static_cast<TDepthOptDlg*>(w.get());
    TFrameDLUT* frame = dlg->FrameDLUT;
    QTableWidget* grid = frame->DepthGrid;
    mvtest::Activate(dlg);
    auto inGrid = [grid] { return Focus() == grid || grid->isAncestorOf(Focus()); };
    auto typeSeven = [&](int row) {
      Type(QStringLiteral("7"));
      QTest::keyClick(Focus(), Qt::Key_Return);
      QCoreApplication::processEvents();  // Enter commits the editor from the event loop
      EXPECT_EQ(grid->currentRow(), row) << "typing moved the row";
      EXPECT_EQ(grid->item(row, 1)->text(), QStringLiteral("7")) << "row " << row;
    };
    dlg->DefaultButton->setFocus(Qt::OtherFocusReason);
    TabKey(true);
    ASSERT_TRUE(inGrid());
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 1) << "Tab lands on 出力値";
    typeSeven(0);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Home}) {
      QTest::keyClick(Focus(), key);
      EXPECT_EQ(grid->currentColumn(), 1) << "after key " << key;
    }
    ASSERT_EQ(grid->currentRow(), 4);
    TabKey(true);
    ASSERT_EQ(Focus(), frame->FillEdit);
    TabKey(false);
    ASSERT_TRUE(inGrid());
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_EQ(grid->currentColumn(), 1) << "Shift+Tab lands on 出力値";
    typeSeven(4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 0)).center());
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 1) << "a click on an input value";
    ASSERT_EQ(frame->ReadControls(), 0);
    const int first = frame->ShownPage() * 256;
    EXPECT_EQ(frame->Entry(0, first), 7u);
    EXPECT_EQ(frame->Entry(0, first + 4), 7u);
  }
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{});
}

// The tone dialog's Tab order follows its layout: down the choices at the
// left (変換方法, チャンネル, 全チャンネル, 読込, 保存, デフォルト), through the
// method's frame in the middle, then OK, キャンセル and プレビュー at the right.
// A gray image has no channel choice.
TEST(DialogKeys, TabGoesRoundTheToneDialogInLayoutOrder) {
  Stage s;
  const QStringList left = {"LoadButton", "SaveButton", "DefaultButton"};
  const QStringList right = {"OKBtn", "CancelBtn", "PreviewButton"};
  const QStringList table = {"DepthGrid", "FillEdit", "FillButton", "ExprButton", "InverseButton"};
  const QStringList rules = {"DepthGrid", "Button1", "Button2", "Button3"};  // ↑ and ↓ wait for a second rule
  const QStringList channels = {"ColorRadioGroup", "SameCheckBox"};
  struct Case {
    int code, method;
    QStringList stops;  // from 変換方法 round to it again
  };
  const Case cases[] = {
      {2056, 2, QStringList{"MethodRadioGroup"} + left + table + right},
      {6168, 2, QStringList{"MethodRadioGroup"} + channels + left + table + right},
      {6168, 0, QStringList{"MethodRadioGroup"} + channels + left + rules + right},
      {4112, 2, QStringList{"MethodRadioGroup"} + left + table + QStringList{"PageUpDown", "PageTrackBar"} + right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " method " << c.method);
    auto w = Depth(s, c.code, c.method);
    auto* dlg = static_cast<TDepthOptDlg*>(w.get());
    mvtest::Activate(dlg);
    QWidget* start = dlg->MethodRadioGroup->Button(c.method);
    start->setFocus(Qt::OtherFocusReason);
    QStringList stops;
    for (int press = 0; press < 40 && (press == 0 || Focus() != start); ++press) {
      stops << StopName(Focus());
      TabKey(true);
    }
    EXPECT_EQ(stops.join(QLatin1Char(' ')).toStdString(), c.stops.join(QLatin1Char(' ')).toStdString());
  }
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{});
}

}  // namespace
