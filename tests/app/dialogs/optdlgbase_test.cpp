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

#include "message_recorder.h"
#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/avedlg.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/rankdlg.h"
#include "mvradiogroup/radiogroup.h"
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
