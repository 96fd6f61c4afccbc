// What every option dialog shares: the window-size list, the keyboard
// (Enter is OK, Esc is Cancel, mnemonics), the hidden box and previews.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "message_recorder.h"
#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/avedlg.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/radiogroup.h"
#include "mvdialogs/rankdlg.h"
#include "preview_window.h"
#include "qt_test_app.h"
#include "shown_dialog.h"

namespace {

using mvtest::OptCommon;

struct SizeCase {
  int largest;
  int winSize;
  int items;
  int selected;
  const char* last;  // text of the last item
};

TEST(SizeList, ItemsAndSelection) {
  mvtest::TestApp();
  const SizeCase cases[] = {
      {0, 1, 0, -1, ""},        {3, 2, 3, 1, "  7 × 7 "},    {30, 1, 25, 0, " 51 × 51"},
      {3, 7, 3, 2, "  7 × 7 "},  // beyond the list: the last item
      {3, 0, 3, 0, "  7 × 7 "},  // below it: the first, never an index the list lacks
      {3, -5, 3, 0, "  7 × 7 "}, {-4, 2, 0, -1, ""},
  };
  for (const SizeCase& c : cases) {
    QComboBox box;
    box.addItem(QStringLiteral("stale"));
    TOptDlgBase::FillSizeList(&box, OptCommon(c.winSize, c.largest));
    SCOPED_TRACE(testing::Message() << "largest " << c.largest << ", WinSize " << c.winSize);
    ASSERT_EQ(box.count(), c.items);
    EXPECT_EQ(box.currentIndex(), c.selected);
    if (c.items) {
      EXPECT_EQ(box.itemText(0), QStringLiteral("  3 × 3 "));
      EXPECT_EQ(box.itemText(c.items - 1).toStdString(), c.last);
    }
    EXPECT_EQ(TOptDlgBase::SizeListWinSize(&box), c.selected + 1) << "an empty list reads as 0";
  }
}

// A shown dialog with a preview window as its owner.
struct ShownRank {
  bool app = (mvtest::TestApp(), true);  // before any widget
  mvtest::PreviewWindow owner;
  TRankOptDlg dlg{owner.handle()};
  tag_RANKPRM record{0, 5, 1};
  explicit ShownRank(int winSize = 2) {
    mvtest::TestApp();
    dlg.SetParams(OptCommon(winSize, 25), record);
    dlg.show();
    dlg.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
  }
  tag_OPTCOMMON Read() {
    tag_OPTCOMMON c{};
    dlg.GetParams(&c, &record);
    return c;
  }
};

TEST(OptionDialogKeys, EnterIsOkEvenInAnEditOrAList) {
  for (bool inList : {false, true}) {
    ShownRank s;
    QWidget* target = inList ? static_cast<QWidget*>(s.dlg.SizeComboBox) : s.dlg.PostProcFrame1->GainEdit;
    target->setFocus();
    if (!inList) {
      s.dlg.PostProcFrame1->GainEdit->setText(QStringLiteral("3"));
    } else {
      s.dlg.SizeComboBox->setCurrentIndex(4);
    }
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(s.dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(s.dlg.isVisible());
    const tag_OPTCOMMON c = s.Read();
    EXPECT_EQ(inList ? c.WinSize : c.PostProc.Gain, inList ? 5 : 3) << "OK ran the read step";
  }
}

TEST(OptionDialogKeys, EscIsCancelEvenInAnEditOrAList) {
  for (bool inList : {false, true}) {
    ShownRank s;
    QWidget* target = inList ? static_cast<QWidget*>(s.dlg.SizeComboBox) : s.dlg.PostProcFrame1->OffsetEdit;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_EQ(s.dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(s.dlg.isVisible());
  }
}

TEST(OptionDialogKeys, GroupMnemonicsFocusAndButtonMnemonicsClick) {
  ShownRank s;
  s.dlg.PostProcFrame1->GainEdit->setFocus();
  QTest::keyClick(&s.dlg, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), s.dlg.SizeComboBox);
  s.dlg.OuterRadioG->SetItemIndex(3);
  QTest::keyClick(&s.dlg, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), s.dlg.OuterRadioG->Button(3)) << "the chosen item";
  QTest::keyClick(&s.dlg, Qt::Key_P, Qt::AltModifier);
  // A mnemonic clicks the way a mouse does: pressed, then released a moment later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.owner.previews == 1; }));
  EXPECT_TRUE(s.dlg.isVisible());
}

// Boxes that cannot be typed in take the buttons' face, also where the
// desktop gives edit boxes a white button colour of their own.
TEST(EditFace, ReadOnlyAndDisabledBoxesTakeTheButtonFace) {
  mvtest::TestApp();
  const QPalette general = QApplication::palette();
  QPalette editTheme = general;
  editTheme.setColor(QPalette::Button, Qt::white);
  QApplication::setPalette(editTheme, "QLineEdit");
  const QColor face = QApplication::palette("QPushButton").color(QPalette::Button);
  ASSERT_NE(face, QColor(Qt::white));
  QLineEdit readOnly, disabled, enabled;
  mvdlg::SetEditReadOnly(&readOnly);
  mvdlg::SetEditEnabled(&disabled, false);
  mvdlg::SetEditEnabled(&enabled, true);
  EXPECT_TRUE(readOnly.isReadOnly());
  EXPECT_EQ(readOnly.palette().color(QPalette::Base), face);
  EXPECT_EQ(disabled.palette().color(QPalette::Disabled, QPalette::Base), face);
  EXPECT_EQ(enabled.palette().color(QPalette::Base), QApplication::palette(&enabled).color(QPalette::Base));
  QApplication::setPalette(general);  // drops the class palette again
}

// A radio group's handler runs only when the choice changes, however the
// item is picked; setting the choice from code runs nothing.
TEST(RadioGroup, TheHandlerRunsOnlyWhenTheChoiceChanges) {
  mvtest::TestApp();
  TRadioGroup group(QStringLiteral("選択(&S)"), {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
  int runs = 0;
  group.OnClick = [&] { ++runs; };
  group.show();
  group.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&group));
  group.SetItemIndex(1);
  QRadioButton* chosen = group.Button(1);
  const std::function<void(QRadioButton*)> picks[] = {
      [](QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton); },
      [](QRadioButton* b) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
      },
      [](QRadioButton* b) { b->click(); },
  };
  for (const auto& pick : picks) pick(chosen);
  EXPECT_EQ(runs, 0) << "the chosen item picked again";
  QTest::mouseClick(group.Button(2), Qt::LeftButton);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(group.ItemIndex(), 2);
  QTest::keyClick(group.Button(2), Qt::Key_Up);
  EXPECT_EQ(runs, 2) << "an arrow key picks the item above";
  EXPECT_EQ(group.ItemIndex(), 1);
  group.SetItemIndex(0);
  for (const auto& pick : picks) pick(group.Button(0));
  EXPECT_EQ(runs, 2) << "the item set from code counts as chosen";
}

// Tab enters a radio group on its chosen item from either side, the first
// item when none is chosen, whatever item had the focus before; the arrow
// keys then move the choice.
TEST(RadioGroup, TabEntersOnTheChosenItem) {
  mvtest::TestApp();
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* group = new TRadioGroup(QStringLiteral("選択(&S)"),
                                {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")},
                                2, &window);
  auto* after = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(group), static_cast<QWidget*>(after)})
    layout->addWidget(w);
  int runs = 0;
  group->OnClick = [&] { ++runs; };
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto enter = [&](QWidget* from, Qt::Key key) {
    from->setFocus();
    QTest::keyClick(from, key);
    return QApplication::focusWidget();
  };
  struct Case {
    int chosen;    // -1: none
    int focusedBefore;  // the item that had the focus last (-1: none)
    int entered;
  };
  const Case cases[] = {{-1, -1, 0}, {2, -1, 2}, {3, 0, 3}, {1, 3, 1}, {-1, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << ", focused before " << c.focusedBefore);
    group->SetItemIndex(c.chosen);
    if (c.focusedBefore >= 0) group->Button(c.focusedBefore)->setFocus();
    EXPECT_EQ(enter(before, Qt::Key_Tab), group->Button(c.entered));
    EXPECT_EQ(enter(after, Qt::Key_Backtab), group->Button(c.entered));
    EXPECT_EQ(enter(group->Button(c.entered), Qt::Key_Tab), after) << "one stop in the group";
  }
  EXPECT_EQ(runs, 0);

  // Items run down two columns: 0 1 | 2 3.
  group->SetItemIndex(1);
  QTest::keyClick(enter(before, Qt::Key_Tab), Qt::Key_Right);
  EXPECT_EQ(group->ItemIndex(), 3);
  EXPECT_EQ(QApplication::focusWidget(), group->Button(3));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(runs, 2) << "once per change";
  EXPECT_EQ(enter(after, Qt::Key_Backtab), group->Button(2)) << "the moved choice is the stop";
}

TEST(OptionDialog, HiddenBoxCarriesSkipNextDlgAndIsNeverShown) {
  ShownRank s;
  EXPECT_FALSE(s.dlg.HideDlgCheck->isVisible());
  EXPECT_EQ(s.Read().SkipNextDlg, 0);
  s.dlg.HideDlgCheck->setChecked(true);
  QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
  EXPECT_EQ(s.Read().SkipNextDlg, 1);
}

TEST(OptionDialog, PreviewReadsFirstAndTheDocumentSeesTheNewRecords) {
  ShownRank s;
  tag_OPTCOMMON seen{};
  s.owner.onPreview = [&] { seen = s.Read(); };
  s.dlg.SizeComboBox->setCurrentIndex(2);
  s.dlg.OuterRadioG->Button(4)->click();
  QTest::mouseClick(s.dlg.RankButton, Qt::LeftButton);
  EXPECT_EQ(s.owner.previews, 1);
  EXPECT_EQ(seen.WinSize, 3);
  EXPECT_EQ(seen.BorderMethod, 4);
  EXPECT_EQ(s.record.Rank, 25) << "median of 7 x 7";
}

TEST(OptionDialog, AMessageUnderAnOpenMessageIsDropped) {
  mvtest::TestApp();
  int shown = 0;
  MessageBoxSetHandler(
      [](void* count, const char*, const char*, int, int) -> int {
        // A timer firing under the box reads again and would show the same box again.
        ++*static_cast<int*>(count);
        mvdlg::ShowInfo(QStringLiteral("nested"));
        return MV_ANSWER_OK;
      },
      &shown);
  mvdlg::ShowInfo(QStringLiteral("first"));
  MessageBoxSetHandler(nullptr, nullptr);
  EXPECT_EQ(shown, 1);
}

}  // namespace
