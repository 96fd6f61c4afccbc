// The three method frames of the depth and tone dialog on their own: the
// linear-rule frame with its rule dialog, the bit rows, and the paged table
// with fill, expression and inverse.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <functional>

#include "decimal_comma_locale.h"
#include "depth_records.h"
#include "message_recorder.h"
#include "modal_dialog.h"
#include "mvdialogs/framedbit.h"
#include "mvdialogs/framedline.h"
#include "mvdialogs/framedlut.h"
#include "mvdialogs/linearrangedlg.h"
#include "mvdialogs/offsetgaindlg.h"
#include "qt_test_app.h"

using mvtest::DepthRecord;

namespace {

// Fixture for each frame test: it builds the test application before any widget exists and records
// every message box a test brings up, so tests can check the exact texts or that none appeared.
class FrameTest : public ::testing::Test {
 protected:
  FrameTest() { mvtest::TestApp(); }
  // The frame set up as the dialog does it.
  template <typename Frame>
  void Setup(Frame& f, const tag_DEPTHPRM& r, int channel = 0, int same = 0) {
    // Same order as the dialog: the conversion first, so the frame knows the code's layout, then
    // the record for the channel, then ShowValues to fill the controls. An ASSERT in this helper
    // only returns from Setup, so the calling test carries on after a failure.
    ASSERT_EQ(f.SetConversion(r.Code), 0);
    f.SetRecord(channel, same, r);
    ASSERT_EQ(f.ShowValues(), 0);
  }
  // Collects the message boxes; tests compare texts() or check that messages() is empty.
  mvtest::MessageRecorder boxes;
};

// --- Bit selection -------------------------------------------------------

TEST_F(FrameTest, BitRowsFollowTheConversion) {
  // For each conversion code: how many of the 16 bit rows are visible, how many items each combo
  // lists, and the expected text of Label8. For example, 4104 shows all 16 rows but lists only 10
  // items.
  struct Case {
    int code;
    int shownRows;
    int items;
    const char* bit7;
  } cases[] = {{2056, 8, 10, "7bit目"}, {4104, 16, 10, "7bit目"}, {2064, 8, 18, "7bit目(MSB)"}, {12336, 16, 18, "7bit目(MSB)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    DepthRecord rec(c.code);
    TFrameDBit f;
    Setup(f, rec.r);
    // All 16 rows exist for every code and only their visibility changes, so the item count is
    // checked on hidden rows too.
    for (int j = 0; j < 16; ++j) {
      const bool shown = j < c.shownRows;
      EXPECT_EQ(f.BitCombo[j]->isHidden(), !shown) << j;
      EXPECT_EQ(f.BitLabel[j]->isHidden(), !shown) << j;
      EXPECT_EQ(f.InvertBox[j]->isHidden(), !shown) << j;
      EXPECT_EQ(f.BitCombo[j]->count(), c.items);
      EXPECT_EQ(f.BitCombo[j]->maxVisibleItems(), c.items);
    }
    // Label8 follows the item count, while Label9 keeps the same text for every code.
    EXPECT_EQ(f.findChild<QLabel*>("Label8")->text().toStdString(), c.bit7);
    EXPECT_EQ(f.findChild<QLabel*>("Label9")->text().toStdString(), "15bit目（MSB）");
    // BitCombo holds the designer-named combos in order, so ComboBox16 is index 15.
    EXPECT_EQ(f.findChild<QComboBox*>("ComboBox16"), f.BitCombo[15]);
    // The last item names the top input bit: item 9 in a 10-item list, item 17 in an 18-item list.
    EXPECT_EQ(f.BitCombo[0]->itemText(c.items - 1).toStdString(), c.items == 10 ? "7bit目(MSB)" : "15bit目(MSB)");
  }
}

// An invert tick lives only in its check box until ReadControls copies it into the table. A row
// change redraws every row from the table, so a tick not yet read is dropped.
TEST_F(FrameTest, AnInvertTickNotYetReadIsLostWhenARowChanges) {
  DepthRecord rec(2056);
  // Row 4 stores bit code 6 with kBitInverted set, so ShowValues ticks its box.
  rec.r.BitSelect[0][4] = 6 | kBitInverted;
  TFrameDBit f;
  Setup(f, rec.r);
  EXPECT_TRUE(f.InvertBox[4]->isChecked());
  f.InvertBox[0]->click();
  f.BitCombo[4]->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, so the test emits it itself to run the frame's
  // row-change handler.
  emit f.BitCombo[4]->activated(3);
  EXPECT_FALSE(f.InvertBox[0]->isChecked());  // the table never held the tick
  EXPECT_FALSE(f.InvertBox[4]->isChecked());  // the changed row loses its inversion
  // Row 4 takes index 3 without the flag, and row 0 keeps its earlier code 2 with no tick.
  EXPECT_EQ(f.Codes(0)[4], 3);
  EXPECT_EQ(f.Codes(0)[0], 2);
  // Ticked and read, it stays.
  f.InvertBox[0]->click();
  // ReadControls copies the visible ticks into the table, so this time the flag is kept.
  ASSERT_EQ(f.ReadControls(), 0);
  EXPECT_EQ(f.Codes(0)[0], 2 | kBitInverted);
  EXPECT_TRUE(boxes.messages().empty());
}

// Stored codes past the list, and a combo with no selection, both read as the last index: 9 in a
// 10-item list.
TEST_F(FrameTest, BitIndexesStayInsideTheirList) {
  DepthRecord rec(2056);
  rec.r.BitSelect[0][0] = 0x7F;  // names no input bit of an 8-bit input
  // Index 10 is one past the list: it is shown as 9, and its inverted flag comes back when read.
  rec.r.BitSelect[0][1] = 10 | kBitInverted;
  TFrameDBit f;
  Setup(f, rec.r);
  // 0x7F is clamped to the last index as well.
  EXPECT_EQ(f.BitCombo[0]->currentIndex(), 9);
  EXPECT_EQ(f.BitCombo[1]->currentIndex(), 9);
  f.BitCombo[2]->setCurrentIndex(-1);  // no selection reads as the last item
  ASSERT_EQ(f.ReadControls(), 0);
  EXPECT_EQ(f.Codes(0)[0], 9);
  EXPECT_EQ(f.Codes(0)[1], 9 | kBitInverted);
  EXPECT_EQ(f.Codes(0)[2], 9);
}

// SetDefault fills the bit table for the conversion, and FnLutFromBits builds the look-up table it
// describes. With 4104, input 1 gives 257 (0x0101) and 0x5A gives 0x5A5A, so the byte repeats into
// the high half. With 2064, 0xABCD keeps only 0xAB.
TEST_F(FrameTest, DefaultBitTablesMapAsTheConversionSays) {
  struct Case {
    int code;
    uint32_t in, out;
  } cases[] = {{4104, 255, 65535}, {4104, 1, 257}, {4104, 0x5A, 0x5A5A}, {2064, 0xABCD, 0xAB}, {2056, 77, 77}, {4112, 4321, 4321}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    DepthRecord rec(c.code);
    // Every slot is preset to 1, so a default that left any slot alone would show in the mapped
    // values.
    for (auto& codes : rec.r.BitSelect) std::fill(std::begin(codes), std::end(codes), uint8_t{1});
    TFrameDBit f;
    Setup(f, rec.r);
    ASSERT_EQ(f.SetDefault(), 0);
    tag_DEPTHPRM out;
    f.GetRecord(&out);
    // FnLutFromBits allocates tables into set, one per channel, and FnFreeLutSet releases them.
    // Only channel 0 is read.
    void* set[4] = {};
    ASSERT_EQ(FnLutFromBits(rec.r.Channels, rec.r.OutBits, rec.r.LutBytes, set, out.BitSelect), 0);
    // The entry width follows OutBits: 16-bit outputs are read as uint16_t, all others as bytes.
    const uint32_t got = rec.r.OutBits == 16 ? static_cast<uint16_t*>(set[0])[c.in] : static_cast<uint8_t*>(set[0])[c.in];
    EXPECT_EQ(got, c.out);
    FnFreeLutSet(set);
  }
}

// --- Look-up table ---------------------------------------------------------

TEST_F(FrameTest, PagesShowTheirInputRange) {
  // A 2064 record has 65536 inputs, shown 256 rows per page, so page 255 covers 65280-65535.
  DepthRecord rec16(2064);
  TFrameDLUT f;
  Setup(f, rec16.r);
  EXPECT_FALSE(f.PageGroupBox->isHidden());
  EXPECT_EQ(f.PageLabel->text(), "0-255");
  // setValue emits the track bar's change signal, so the label, the up-down and the grid follow
  // without further calls.
  f.PageTrackBar->setValue(255);
  EXPECT_EQ(f.PageLabel->text(), "65280-65535");
  EXPECT_EQ(f.PageUpDown->value(), 255);
  EXPECT_EQ(f.DepthGrid->item(255, 0)->text(), "65535");
  EXPECT_EQ(f.DepthGrid->item(255, 1)->text(), "255");
  // Row 0 of page 255 is input 65280, which the default table maps to 65280 / 256 = 255.
  EXPECT_EQ(f.DepthGrid->item(0, 1)->text(), "255");  // 65280 / 256

  DepthRecord rec8(2056);
  TFrameDLUT g;
  Setup(g, rec8.r);
  // With 256 inputs one page holds every row, so the page controls are hidden and each grid row
  // equals its input.
  EXPECT_TRUE(g.PageGroupBox->isHidden());
  EXPECT_EQ(g.DepthGrid->rowCount(), 256);
  EXPECT_EQ(g.DepthGrid->item(200, 0)->text(), "200");
  EXPECT_EQ(g.DepthGrid->item(200, 1)->text(), "200");
}

// Moving the page first writes the grid back into the page it showed, then loads the new page, so
// an edit survives paging.
TEST_F(FrameTest, MovingThePageStoresTheGridIntoThePageItShowed) {
  DepthRecord rec(4112);
  TFrameDLUT f;
  Setup(f, rec.r);
  f.DepthGrid->item(5, 1)->setText("1234");
  f.PageTrackBar->setValue(3);  // the user drags the track bar
  // The page 3 rows still hold their default identity values: row 5 is input 3 * 256 + 5 = 773.
  EXPECT_EQ(rec.Get(0, 5), 1234u);
  EXPECT_EQ(rec.Get(0, 3 * 256 + 5), 3u * 256 + 5);
  EXPECT_EQ(f.ShownPage(), 3);
  EXPECT_EQ(f.DepthGrid->item(5, 0)->text(), "773");
  f.DepthGrid->item(7, 1)->setText("9");
  f.PageUpDown->setValue(4);  // and the up-down
  // The up-down stores the grid the same way and keeps the track bar in step.
  EXPECT_EQ(rec.Get(0, 3 * 256 + 7), 9u);
  EXPECT_EQ(rec.Get(0, 4 * 256 + 7), 4u * 256 + 7);
  EXPECT_EQ(f.PageTrackBar->value(), 4);
  ASSERT_EQ(f.ReadControls(), 0);
  // After ReadControls the record's page is the page on screen.
  EXPECT_EQ(f.Page(), 4);
}

// Out-of-range values are clamped when shown. A negative value becomes 0, a page past the last
// becomes 255, and a fill value becomes at most the output maximum: 65535 for 4112, 255 for 2064.
// With 2056 there is a single page, so page 7 shows as 0.
TEST_F(FrameTest, PageAndFillValueAreKeptInsideTheirRanges) {
  struct Case {
    int code;
    int32_t page, fill;
    int shownPage;
    const char* fillText;
  } cases[] = {{4112, -5, -3, 0, "0"}, {4112, 300, 70000, 255, "65535"}, {2064, 1000, 300, 255, "255"}, {2056, 7, 9, 0, "9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    DepthRecord rec(c.code);
    rec.r.LUT_Page = c.page;
    rec.r.LUT_FillValue = c.fill;
    TFrameDLUT f;
    Setup(f, rec.r);
    EXPECT_EQ(f.ShownPage(), c.shownPage);
    EXPECT_EQ(f.FillEdit->text().toStdString(), c.fillText);
    ASSERT_EQ(f.ReadControls(), 0);  // reads and writes only inside the table
    tag_DEPTHPRM out;
    f.GetRecord(&out);
    // GetRecord writes back the clamped page, not the stored one.
    EXPECT_EQ(out.LUT_Page, c.shownPage);
  }
}

// ReadControls clamps cell text to the output maximum and rewrites the cell. Empty text reads as
// 0.
TEST_F(FrameTest, CellsAreCutToTheOutputRange) {
  DepthRecord rec(4112);
  TFrameDLUT f;
  Setup(f, rec.r);
  f.DepthGrid->item(1, 1)->setText("70000");
  f.DepthGrid->item(2, 1)->setText("");
  ASSERT_EQ(f.ReadControls(), 0);
  EXPECT_EQ(f.DepthGrid->item(1, 1)->text(), "65535");
  EXPECT_EQ(rec.Get(0, 1), 65535u);
  EXPECT_EQ(rec.Get(0, 2), 0u);
}

// The cell editor drops non-digits as they are typed, so "7a-8" becomes "78".
TEST_F(FrameTest, TheCellEditorTakesDigitsOnlyAndCountsWhileOpen) {
  DepthRecord rec(2056);
  TFrameDLUT f;
  Setup(f, rec.r);
  f.show();
  f.activateWindow();
  // The editor takes focus only in an active window, and the focusWidget lookup below depends on
  // that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.DepthGrid->setCurrentCell(3, 1);
  f.DepthGrid->editItem(f.DepthGrid->item(3, 1));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "7a-8");
  EXPECT_EQ(editor->text(), "78");
  ASSERT_EQ(f.ReadControls(), 0);  // the editor is still open
  // ReadControls takes the open editor's text as well as the committed cells.
  EXPECT_EQ(rec.Get(0, 3), 78u);
}

// The table shows one current cell: however a key or a click moves it, the
// selection is that cell alone, never one left behind.
TEST_F(FrameTest, TheSelectionIsTheCurrentCell) {
  DepthRecord rec(4112);
  TFrameDLUT f;
  Setup(f, rec.r);
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  // On page 255, row 239 is input 65280 + 239 = 65519.
  f.PageTrackBar->setValue(255);
  QTableWidget* g = f.DepthGrid;
  ASSERT_EQ(g->item(239, 0)->text(), "65519");
  // Each action scrolls the cell into view before clicking, so the click lands at a point inside
  // the viewport.
  auto click = [g](int row, Qt::KeyboardModifiers modifiers) {
    return [g, row, modifiers] {
      const QModelIndex cell = g->model()->index(row, 1);
      g->scrollTo(cell);
      QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers, g->visualRect(cell).center());
    };
  };
  // Where the focus is: the cell's editor, or the grid.
  auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers) {
    // The key goes to whichever widget has focus, so it reaches the editor when one is open.
    return [k, modifiers] { QTest::keyClick(QApplication::focusWidget(), k, modifiers); };
  };
  // row is the expected current row in column 1. -1 skips that check, since where Page Down lands
  // is not fixed, and only the one-cell selection is checked.
  const struct {
    const char* what;
    std::function<void()> act;
    int row;
  } steps[] = {
      {"a click on 65519", click(239, Qt::NoModifier), 239},
      {"Ctrl+End", key(Qt::Key_End, Qt::ControlModifier), 255},
      {"Ctrl+Home", key(Qt::Key_Home, Qt::ControlModifier), 0},
      {"Shift+Down", key(Qt::Key_Down, Qt::ShiftModifier), 1},
      {"Shift+Page Down", key(Qt::Key_PageDown, Qt::ShiftModifier), -1},
      {"a Shift+click on 65285", click(5, Qt::ShiftModifier), 5},
      {"a Ctrl+click on 65290", click(10, Qt::ControlModifier), 10},
      {"a Ctrl+click on it again", click(10, Qt::ControlModifier), 10},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    const QModelIndex current = g->currentIndex();
    // With Shift or Ctrl, the selection still equals the current cell alone. A second Ctrl+click
    // on the same cell does not clear it.
    if (step.row >= 0) EXPECT_EQ(current, g->model()->index(step.row, 1));
    EXPECT_EQ(g->selectionModel()->selectedIndexes(), QModelIndexList{current});
  }
}

// Every entry is preset to 17, so the default must rewrite the whole table: input i maps to i /
// 256, so 255 gives 0, 256 gives 1 and 65535 gives 255.
TEST_F(FrameTest, DefaultTableOf16To8TakesTheHighByte) {
  DepthRecord rec(2064);
  for (int i = 0; i < 65536; ++i) rec.Set(0, i, 17);
  TFrameDLUT f;
  Setup(f, rec.r);
  ASSERT_EQ(f.SetDefault(), 0);
  EXPECT_EQ(rec.Get(0, 255), 0u);
  EXPECT_EQ(rec.Get(0, 256), 1u);
  EXPECT_EQ(rec.Get(0, 65535), 255u);
}

// Gain 1 and offset -10: inputs 0 to 10 give at most 0 and clamp to 0, 11 gives 1, and 255 gives
// 245.
TEST_F(FrameTest, ExpressionWithGainOneAndOffsetMinusTen) {
  DepthRecord rec(2056);
  TFrameDLUT f;
  Setup(f, rec.r);
  mvtest::WhenModal<TOffsetGainDlg>([](TOffsetGainDlg& d) {
    EXPECT_EQ(d.GainEdit->text(), "1");
    EXPECT_EQ(d.OffsetEdit->text(), "0");
    d.GainEdit->setText("1");
    d.OffsetEdit->setText("-10");
    d.OKBtn->click();
  });
  f.ExprButton->click();
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(rec.Get(0, i), 0u) << i;
  EXPECT_EQ(rec.Get(0, 11), 1u);
  EXPECT_EQ(rec.Get(0, 255), 245u);
  EXPECT_EQ(f.DepthGrid->item(255, 1)->text(), "245");
  tag_DEPTHPRM out;
  f.GetRecord(&out);
  // The gain and offset that were applied are also kept in the record.
  EXPECT_EQ(out.LUT_Offset, -10.0);
  EXPECT_EQ(out.LUT_Gain, 1.0);
}

// For the 2064 record the dialog opens with gain 0.00390625, which is 1/256. Under a decimal-comma
// locale the fields still take a point.
TEST_F(FrameTest, ExpressionIgnoresADecimalCommaLocale) {
  mvtest::DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale";
  DepthRecord rec(2064);
  TFrameDLUT f;
  Setup(f, rec.r);
  mvtest::WhenModal<TOffsetGainDlg>([](TOffsetGainDlg& d) {
    EXPECT_EQ(d.GainEdit->text(), "0.00390625");
    d.GainEdit->setText("0.5");
    d.OffsetEdit->setText("1.5");
    d.OKBtn->click();
  });
  f.ExprButton->click();
  EXPECT_EQ(rec.Get(0, 10), 6u);  // 10 x 0.5 + 1.5, truncated
  // 1000 x 0.5 + 1.5 = 501.5 is above the output maximum 255, so it is clamped.
  EXPECT_EQ(rec.Get(0, 1000), 255u);
}

// Text that does not parse is rewritten to 1.0 and 0.0 on OK, and the table becomes the identity:
// entry 9, preset to 0, reads 9 afterwards.
TEST_F(FrameTest, ExpressionTextThatIsNoNumberTakesTheDefaults) {
  DepthRecord rec(2056);
  rec.Set(0, 9, 0);
  TFrameDLUT f;
  Setup(f, rec.r);
  mvtest::WhenModal<TOffsetGainDlg>([](TOffsetGainDlg& d) {
    d.GainEdit->setText("-");
    d.OffsetEdit->setText(".");
    d.OKBtn->click();
    EXPECT_EQ(d.GainEdit->text(), "1.0");
    EXPECT_EQ(d.OffsetEdit->text(), "0.0");
  });
  f.ExprButton->click();
  EXPECT_EQ(rec.Get(0, 9), 9u);
}

// Inverse maps v to maximum - v, so 1000 becomes 65535 - 1000 = 64535. A fill of 300 on an 8-bit
// output is clamped to 255 and written back into the edit, with no message box.
TEST_F(FrameTest, InverseOnSixteenBitsAndFillCutToTheRange) {
  DepthRecord rec(4112);
  TFrameDLUT f;
  Setup(f, rec.r);
  f.InverseButton->click();
  EXPECT_EQ(rec.Get(0, 0), 65535u);
  EXPECT_EQ(rec.Get(0, 65535), 0u);
  EXPECT_EQ(rec.Get(0, 1000), 64535u);

  DepthRecord rec8(2056);
  TFrameDLUT g;
  Setup(g, rec8.r);
  g.FillEdit->setText("300");
  g.FillButton->click();
  EXPECT_EQ(rec8.Get(0, 0), 255u);
  EXPECT_EQ(rec8.Get(0, 128), 255u);
  EXPECT_EQ(g.FillEdit->text(), "255");
  EXPECT_TRUE(boxes.messages().empty());
}

// A DepthRecord built with false has no table: the grid cells are empty, Fill and Inverse each
// show one message, and SetDefault returns nonzero.
TEST_F(FrameTest, WithoutATableTheToolsSaySoAndTouchNothing) {
  DepthRecord rec(2056, false);
  TFrameDLUT f;
  Setup(f, rec.r);
  EXPECT_EQ(f.DepthGrid->item(3, 1)->text(), "");
  f.FillButton->click();
  f.InverseButton->click();
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"テーブルデータを選択できませんでした。",
                                                     "テーブルデータを選択できませんでした。"}));
  EXPECT_NE(f.SetDefault(), 0);
}

// --- Linear rules ----------------------------------------------------------

TEST_F(FrameTest, RuleDialogChecks) {
  // Each case gives the input ends, the output ends, whether OK closes the dialog, and the
  // expected message. When the input range is one value, both outputs must be equal. An empty
  // upper end with outputs 3 and 4 brings the range-1 message, while empty outputs let the dialog
  // close.
  struct Case {
    const char *lo, *hi, *oLo, *oHi;
    bool closes;
    const char* message;
  } cases[] = {
      {"10", "20", "0", "255", true, nullptr},
      {"20", "10", "0", "255", false, "範囲の最大値は、範囲の最小値以上にしてください。"},
      {"10", "10", "5", "5", true, nullptr},
      {"10", "10", "5", "6", false, "範囲が1の場合には、変換後の値は同じにしてください。"},
      {"0", "", "3", "4", false, "範囲が1の場合には、変換後の値は同じにしてください。"},
      {"0", "", "", "", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lo) + ".." + c.hi);
    // Cleared for each case, so a case expects only its own message.
    boxes.Clear();
    TLinearRangeDlg d(nullptr);
    d.ILoEdit->setText(c.lo);
    d.IHiEdit->setText(c.hi);
    d.OLoEdit->setText(c.oLo);
    d.OHiEdit->setText(c.oHi);
    d.OKBtn->click();
    // result() is Accepted only when OK closed the dialog.
    EXPECT_EQ(d.result() == QDialog::Accepted, c.closes);
    EXPECT_EQ(boxes.texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
  // Empty upper ends become the maxima of the rule.
  TLinearRangeDlg d(nullptr);
  d.ILoEdit->setText("0");
  // Rule fills empty upper ends from the input and output maxima it is given, and an empty lower
  // output reads as 0.
  const tag_LINERULE r = d.Rule(255, 65535);
  EXPECT_EQ(r.InputHi, 255u);
  EXPECT_EQ(r.OutputHi, 65535u);
  EXPECT_EQ(r.OutputLo, 0u);
}

// Button1 puts the dialog's rule in front of the existing rules. The dialog opens with the editor
// rule, whose 255 is the input maximum. The new rule keeps 300 until ReadControls clamps it to
// 255, though the grid already shows 255. SelectRow and SelectedRow count rules from 1; grid rows
// count from 0.
TEST_F(FrameTest, AddedRuleComesFirstAndIsCutWhenRead) {
  DepthRecord rec(2056);
  TFrameDLine f;
  Setup(f, rec.r);
  mvtest::WhenModal<TLinearRangeDlg>([](TLinearRangeDlg& d) {
    EXPECT_EQ(d.IHiEdit->text(), "255");  // the editor rule
    d.ILoEdit->setText("10");
    d.IHiEdit->setText("300");
    d.OLoEdit->setText("1");
    d.OHiEdit->setText("2");
    d.OKBtn->click();
  });
  f.Button1->click();
  EXPECT_EQ(f.Rules(0).RuleCount, 2);
  EXPECT_EQ(f.DepthGrid->item(0, 1)->text(), "255");
  EXPECT_EQ(f.Rules(0).Rule[0].InputHi, 300u);
  EXPECT_EQ(f.DepthGrid->item(1, 0)->text(), "0");  // the former row 1
  EXPECT_EQ(f.SelectedRow(), 1);
  // EditorRule follows the selected rule, here the new one.
  EXPECT_EQ(f.EditorRule().InputLo, 10u);
  ASSERT_EQ(f.ReadControls(), 0);
  EXPECT_EQ(f.Rules(0).Rule[0].InputHi, 255u);
}

// With 16 rules, Add is disabled both as an action and as Button1. Calling SetRecord and
// ShowValues again reloads the same frame.
TEST_F(FrameTest, SixteenRulesDisableAddAndOneRuleDisablesThePriorities) {
  DepthRecord rec(2056);
  rec.r.Lines[0].RuleCount = 16;
  TFrameDLine f;
  Setup(f, rec.r);
  EXPECT_FALSE(f.AddAction->isEnabled());
  EXPECT_FALSE(f.Button1->isEnabled());
  rec.r.Lines[0].RuleCount = 1;
  f.SetRecord(0, 0, rec.r);
  ASSERT_EQ(f.ShowValues(), 0);
  // Row 1 is the only rule, so there is no other rule to swap priority with.
  f.SelectRow(1);
  EXPECT_TRUE(f.AddAction->isEnabled());
  EXPECT_TRUE(f.EditAction->isEnabled());
  EXPECT_FALSE(f.UpPriAction->isEnabled());
  EXPECT_FALSE(f.DownPriAction->isEnabled());
  // Row 2 lies past the last rule, so Edit and Delete have nothing to act on.
  f.SelectRow(2);
  EXPECT_FALSE(f.EditAction->isEnabled());
  EXPECT_FALSE(f.DeleteAction->isEnabled());
}

// Up on the third rule swaps it with the second, and the selection follows; Down swaps it back.
// Deleting the last rule moves the selection to the new last rule, zeroes the freed slot and
// blanks its grid row.
TEST_F(FrameTest, DeleteAndPrioritiesMoveTheSelection) {
  DepthRecord rec(2056);
  tag_CHANNELRULES& t = rec.r.Lines[0];
  t.Rule[0] = {0, 10, 0, 10};
  t.Rule[1] = {20, 30, 20, 30};
  t.Rule[2] = {40, 50, 40, 50};
  t.RuleCount = 3;
  TFrameDLine f;
  Setup(f, rec.r);
  f.SelectRow(3);
  f.UpPriAction->trigger();
  EXPECT_EQ(f.SelectedRow(), 2);
  EXPECT_EQ(f.Rules(0).Rule[1].InputLo, 40u);
  f.DownPriAction->trigger();
  EXPECT_EQ(f.SelectedRow(), 3);
  EXPECT_EQ(f.Rules(0).Rule[2].InputLo, 40u);
  f.DeleteAction->trigger();  // the last rule, row 3 selected
  EXPECT_EQ(f.Rules(0).RuleCount, 2);
  EXPECT_EQ(f.SelectedRow(), 2);
  EXPECT_EQ(f.Rules(0).Rule[2].InputHi, 0u);
  EXPECT_EQ(f.DepthGrid->item(2, 0)->text(), "");
}

// For 2064, SetDefault writes two rules split at 65280 / 65281, with no third row. The editor rule
// reaches the input maximum 65535.
TEST_F(FrameTest, GrayNarrowingDefaultShowsTwoRules) {
  DepthRecord rec(2064);
  rec.r.Lines[0].RuleCount = 0;
  TFrameDLine f;
  Setup(f, rec.r);
  ASSERT_EQ(f.SetDefault(), 0);
  EXPECT_EQ(f.DepthGrid->item(0, 1)->text(), "65280");
  EXPECT_EQ(f.DepthGrid->item(1, 0)->text(), "65281");
  EXPECT_EQ(f.DepthGrid->item(2, 0)->text(), "");
  EXPECT_EQ(f.EditorRule().InputHi, 65535u);
}

// Channel 7 has no table, so ShowValues returns -105. UpdateActions disables the actions without a
// message, however often it is called; only a triggered action reports it, so Add is enabled by
// hand first.
TEST_F(FrameTest, EnableTestsNeverShowMessages) {
  DepthRecord rec(2056);
  TFrameDLine f;
  ASSERT_EQ(f.SetConversion(2056), 0);
  f.SetRecord(7, 0, rec.r);  // a channel past every table
  EXPECT_EQ(f.ShowValues(), -105);
  for (int i = 0; i < 3; ++i) f.UpdateActions();
  EXPECT_FALSE(f.AddAction->isEnabled());
  EXPECT_FALSE(f.EditAction->isEnabled());
  EXPECT_TRUE(boxes.messages().empty());
  f.AddAction->setEnabled(true);
  f.AddAction->trigger();  // a user action does say it
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{"テーブルを取得できませんでした。"});
}

}  // namespace
