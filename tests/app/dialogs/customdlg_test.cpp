// The custom-kernel dialog: its grid over the 51 x 51 working kernel, the
// fill, the two automatic corrections, and loading and saving kernel files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bounded_call.h"
#include "decimal_comma_locale.h"
#include "keyboard_reach.h"
#include "mvdialogs/customdlg.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/textconv.h"
#include "mvplatform/beep.h"
#include "mvradiogroup/radiogroup.h"
#include "reference_tools.h"
#include "shown_dialog.h"

namespace {

using mvkernel::Index;

// The second argument bounds the sizes offered: 0 offers none, and 30 still shows at most half
// size 25 (see StoredWinSizeIsHeldToTheRoom).
tag_OPTCOMMON Common(int winSize, int largest = 25) { return mvtest::OptCommon(winSize, largest); }

// A record whose (2n + 1)^2 packed coefficients are `value`, or 1..k when
// `value` is NaN.
tag_CUSTOMPRM Kernel(int n, double value, int autoCorrect = 0) {
  tag_CUSTOMPRM r;
  r.AutoCorrect = autoCorrect;
  const int count = (2 * n + 1) * (2 * n + 1);
  // With NaN, coefficient k is k + 1. So half size 1 gives 1..9 packed row by row, with the centre
  // at index 4 holding 5.
  for (int k = 0; k < count; ++k) r.Kernel[k] = std::isnan(value) ? k + 1 : value;
  return r;
}

// Beeps are counted in a global because the handler is a captureless lambda taking only a void
// pointer.
int g_beeps = 0;

struct ShownCustom : mvtest::ShownDialog<TCustomOptDlg, tag_CUSTOMPRM> {
  mvtest::FileDialogRecorder files;
  mvtest::TempDir dir;

  ShownCustom(const tag_OPTCOMMON& c, const tag_CUSTOMPRM& r) : ShownDialog(c, r) {
    // The count is reset for each dialog, and the handler is removed in the destructor, so no
    // other test's beeps land here.
    g_beeps = 0;
    MessageBeepSetHandler([](void*) { ++g_beeps; }, nullptr);
  }
  ~ShownCustom() { MessageBeepSetHandler(nullptr, nullptr); }
  QString Cell(int x, int y) const {
    const int n = dlg.HalfSize();
    QTableWidgetItem* item = dlg.OprGrid->item(y + n, x + n);
    return item ? item->text() : QStringLiteral("<none>");
  }
  void SetCell(int x, int y, const QString& text) {
    const int n = dlg.HalfSize();
    dlg.OprGrid->item(y + n, x + n)->setText(text);
  }
  void ChooseSize(int n) {
    // Index n - 1 is half size n. activated is emitted by hand because setCurrentIndex does not
    // emit it.
    dlg.SizeComboBox->setCurrentIndex(n - 1);
    emit dlg.SizeComboBox->activated(n - 1);
  }
  // The open and save buttons, the file dialog answered with `path`.
  void Open(const std::string& path) {
    // The queued path is the answer the next file dialog receives.
    files.QueueAnswer(path);
    dlg.OpenBitBtn->click();
  }
  void SaveAs(const std::string& path) {
    files.QueueAnswer(path);
    dlg.SaveBitBtn->click();
  }
  // Loads `text` from a file called `name`.
  std::string Load(const std::string& text, const std::string& name = "k.txt") {
    const std::string path = dir.file(name);
    // Binary mode writes the text byte for byte, "\n" line ends included.
    std::ofstream(path, std::ios::binary) << text;
    Open(path);
    return path;
  }
  std::string Save(const std::string& name = "saved.txt") {
    SaveAs(dir.file(name));
    return dir.file(name);
  }
};

TEST(CustomOptDlg, GridHeadersRunFromMinusNToN) {
  ShownCustom s(Common(2), Kernel(2, NAN));
  EXPECT_EQ(s.dlg.windowTitle(), QStringLiteral("カスタムフィルタ オプション"));
  ASSERT_EQ(s.dlg.OprGrid->rowCount(), 5);
  ASSERT_EQ(s.dlg.OprGrid->columnCount(), 5);
  for (int k = 0; k < 5; ++k) {
    // Both headers count from -2 to 2 for half size 2.
    EXPECT_EQ(s.dlg.OprGrid->horizontalHeaderItem(k)->text(), QString::number(k - 2));
    EXPECT_EQ(s.dlg.OprGrid->verticalHeaderItem(k)->text(), QString::number(k - 2));
  }
  EXPECT_EQ(s.Cell(-2, -2), QStringLiteral("1"));
  EXPECT_EQ(s.Cell(2, -2), QStringLiteral("5")) << "rows are packed left to right";
  EXPECT_EQ(s.Cell(-2, -1), QStringLiteral("6"));
  EXPECT_EQ(s.Cell(2, 2), QStringLiteral("25"));
  // Index 1 is half size 2, the stored WinSize.
  EXPECT_EQ(s.dlg.SizeComboBox->currentIndex(), 1);
  EXPECT_EQ(s.dlg.FillEdit->text(), QStringLiteral("0"));
}

// A 51 x 51 kernel does not fit at the opening size: the grid scrolls, and
// a person who enlarges the dialog sees more cells.
TEST(CustomOptDlg, TheDialogResizesAndTheGridScrolls) {
  // Half size 25 means 51 columns and 51 rows, more than the opening size can show, so both scroll
  // bars have range.
  ShownCustom s(Common(25), Kernel(25, 1.0));
  QTableWidget* grid = s.dlg.OprGrid;
  ASSERT_EQ(grid->columnCount(), 51);
  EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
  const QSize opened = s.dlg.size(), cells = grid->viewport()->size();
  EXPECT_GE(cells.width(), 7 * grid->columnWidth(0)) << "seven cells each way at least";
  EXPECT_GE(cells.height(), 7 * grid->rowHeight(0));
  EXPECT_GT(s.dlg.maximumWidth(), opened.width());
  // Of 400 and 200 extra pixels, the grid's viewport must gain at least 300 and 150.
  s.dlg.resize(opened + QSize(400, 200));
  QApplication::processEvents();
  EXPECT_EQ(s.dlg.size(), opened + QSize(400, 200));
  EXPECT_GE(grid->viewport()->width(), cells.width() + 300);
  EXPECT_GE(grid->viewport()->height(), cells.height() + 150);
}

TEST(CustomOptDlg, SizeChangesKeepTheOuterCoefficients) {
  ShownCustom s(Common(2), Kernel(2, NAN));
  // At half size 1 the grid shows the centre 3 x 3 of the 5 x 5 kernel. (-1, -1) is packed index
  // 6, value 7.
  s.ChooseSize(1);
  EXPECT_EQ(s.dlg.OprGrid->rowCount(), 3);
  EXPECT_EQ(s.Cell(-1, -1), QStringLiteral("7"));
  s.SetCell(0, 0, QStringLiteral("-4"));
  // Half size 3 shows 7 x 7. The ring beyond 5 x 5 was never set and reads 0.
  s.ChooseSize(3);
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("-4"));
  EXPECT_EQ(s.Cell(-2, -2), QStringLiteral("1")) << "hidden, not lost";
  EXPECT_EQ(s.Cell(-3, -3), QStringLiteral("0")) << "never set";
  s.Read();
  EXPECT_EQ(s.common.WinSize, 3);
  EXPECT_EQ(s.record.Kernel[0], 0);
  // In the 7 x 7 packing, (-2, -2) is index 1 * 7 + 1 = 8, the centre is 3 * 7 + 3 = 24, and index
  // 49 is past the last coefficient.
  EXPECT_EQ(s.record.Kernel[8], 1) << "(-2, -2) of a 7 x 7 kernel";
  EXPECT_EQ(s.record.Kernel[24], -4) << "the centre";
  EXPECT_EQ(s.record.Kernel[49], 0) << "nothing beyond 49 coefficients";
}

TEST(CustomOptDlg, StoredWinSizeIsHeldToTheRoom) {
  // Stored sizes of 26, 40 and 1000000 are held to 25, and -3 is held to 0. OK must store a size
  // within 0..25 either way.
  for (int stored : {26, 40, 1000000, -3}) {
    SCOPED_TRACE(stored);
    tag_CUSTOMPRM r = Kernel(25, 2);
    ShownCustom s(Common(stored, 30), r);
    EXPECT_EQ(s.dlg.HalfSize(), stored < 0 ? 0 : 25);
    QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
    s.Read();
    EXPECT_GE(s.common.WinSize, 0);
    EXPECT_LE(s.common.WinSize, 25);
  }
}

TEST(CustomOptDlg, NoSizeOfferedShowsTheCentreAlone) {
  // With no size offered, only the centre shows. Coefficient 24 of the 7 x 7 record holds 25,
  // which becomes the single packed coefficient when read.
  ShownCustom s(Common(3, 0), Kernel(3, NAN));
  EXPECT_EQ(s.dlg.SizeComboBox->count(), 0);
  ASSERT_EQ(s.dlg.OprGrid->rowCount(), 1);
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("25"));
  QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
  s.Read();
  EXPECT_EQ(s.common.WinSize, 0);
  EXPECT_EQ(s.record.Kernel[0], 25);
  EXPECT_EQ(s.record.Kernel[1], 0);
}

TEST(CustomOptDlg, EmptiedAndBadCellsOnRead) {
  ShownCustom s(Common(1), Kernel(1, 3));
  // An emptied cell and a lone "-" read as 0 with no message, and the grid is rewritten to "0".
  s.SetCell(-1, -1, QString());
  s.SetCell(0, -1, QStringLiteral("-"));
  QTest::mouseClick(s.dlg.PreviewButton, Qt::LeftButton);
  EXPECT_TRUE(s.boxes.texts().empty());
  EXPECT_EQ(s.Cell(-1, -1), QStringLiteral("0"));
  EXPECT_EQ(s.Cell(0, -1), QStringLiteral("0"));
  ASSERT_EQ(s.previewed.size(), 1u);
  EXPECT_EQ(s.previewed[0].Kernel[0], 0);
  EXPECT_EQ(s.previewed[0].Kernel[1], 0);
  // A bad cell stops the grid there; the cells after it keep their values.
  s.SetCell(1, -1, QStringLiteral("5"));
  s.SetCell(0, 0, QStringLiteral("x"));
  s.SetCell(1, 1, QStringLiteral("9"));
  QTest::mouseClick(s.dlg.PreviewButton, Qt::LeftButton);
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{"いずれかのセルは浮動小数点数ではありません。"});
  ASSERT_EQ(s.previewed.size(), 2u) << "the preview still runs";
  EXPECT_EQ(s.previewed[1].Kernel[2], 5);
  EXPECT_EQ(s.previewed[1].Kernel[4], 3);
  EXPECT_EQ(s.previewed[1].Kernel[8], 3);
}

TEST(CustomOptDlg, FillSetsEveryShownCell) {
  ShownCustom s(Common(2), Kernel(2, NAN));
  s.ChooseSize(1);
  s.dlg.FillEdit->setText(QStringLiteral("2.5"));
  s.dlg.FillButton->click();
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) EXPECT_EQ(s.Cell(x, y), QStringLiteral("2.5"));
  // Index(-2, -2) of the 51 x 51 working kernel lies outside the 3 x 3 shown, so the fill leaves
  // its 1.
  EXPECT_EQ(s.dlg.Kernel()[Index(-2, -2)], 1) << "cells not shown stay";
  s.Read();
  EXPECT_EQ(s.record.FillValue, 2.5);
  // "1.2.3" is refused with a message and the cells keep 2.5. "-." is not refused: it reads as 0,
  // rewrites the edit and fills with 0.
  s.dlg.FillEdit->setText(QStringLiteral("1.2.3"));
  s.dlg.FillButton->click();
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{"全てにXをセットは浮動小数点数ではありません。"});
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("2.5"));
  s.dlg.FillEdit->setText(QStringLiteral("-."));
  s.dlg.FillButton->click();
  EXPECT_EQ(s.dlg.FillEdit->text(), QStringLiteral("0"));
  EXPECT_EQ(s.Cell(1, 1), QStringLiteral("0"));
}

TEST(CustomOptDlg, GainModeScalesToASumOfOneAndLocksTheLinearStep) {
  struct Case {
    double value;
    double gain;
  } cases[] = {{1, 1.0 / 9}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ShownCustom s(Common(1), Kernel(1, c.value));
    TPostProcFrame& frame = *s.dlg.PostProcFrame1;
    s.dlg.AutoCorrectRadioG->Button(1)->click();
    EXPECT_EQ(frame.GainEdit->text(), mvdlg::FloatToText(c.gain));
    EXPECT_TRUE(frame.LinearCheckBox->isChecked());
    EXPECT_FALSE(frame.LinearCheckBox->isEnabled());
    EXPECT_TRUE(frame.GainEdit->isReadOnly());
    s.Read();
    EXPECT_EQ(s.common.PostProc.Gain, c.gain);
    EXPECT_EQ(s.common.PostProc.DoLinear, 1);
    EXPECT_EQ(s.record.AutoCorrect, 1);
    EXPECT_EQ(s.record.Kernel[4], c.value) << "the kernel stays";
    // Leaving the mode gives back the gain and the linear flag.
    s.dlg.AutoCorrectRadioG->Button(0)->click();
    EXPECT_EQ(frame.GainEdit->text(), QStringLiteral("1"));
    EXPECT_FALSE(frame.LinearCheckBox->isChecked());
    EXPECT_TRUE(frame.LinearCheckBox->isEnabled());
    EXPECT_FALSE(frame.GainEdit->isReadOnly());
    // The linear step is now off, so the gain edit is disabled rather than read-only.
    EXPECT_FALSE(frame.GainEdit->isEnabled());
    EXPECT_EQ(frame.GainEdit->palette().color(QPalette::Disabled, QPalette::Text),
              frame.OffsetEdit->palette().color(QPalette::Disabled, QPalette::Text))
        << "a disabled gain is greyed like its neighbour";
  }
}

// The computed gain is read-only: on the buttons' face, in the normal text
// colour, its digits as plain to read as any typed number (no grey on white).
TEST(CustomOptDlg, TheReadOnlyGainReadsPlainly) {
  ShownCustom s(Common(1), Kernel(1, 1));
  QLineEdit* gain = s.dlg.PostProcFrame1->GainEdit;
  s.dlg.AutoCorrectRadioG->Button(1)->click();
  ASSERT_TRUE(gain->isReadOnly());
  ASSERT_TRUE(gain->isEnabled());
  // The read-only gain must take the button face as its background and keep the normal text
  // colour, in both active and inactive groups.
  const QColor face = QApplication::palette("QPushButton").color(QPalette::Active, QPalette::Button);
  const QColor text = QApplication::palette(gain).color(QPalette::Active, QPalette::Text);
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    EXPECT_EQ(gain->palette().color(group, QPalette::Base), face);
    EXPECT_EQ(gain->palette().color(group, QPalette::Text), text);
  }
  // As drawn: the darkest pixel of the digits against the face, WCAG contrast.
  auto luminance = [](QColor c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const QImage shown = gain->grab().toImage();
  // The rectangle is inset by 3 pixels to leave out the frame's own edge pixels.
  const QRect inside = gain->rect().adjusted(3, 3, -3, -3);  // within the frame
  double darkest = 1.0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) darkest = std::min(darkest, luminance(shown.pixelColor(x, y)));
  EXPECT_GE((luminance(face) + 0.05) / (darkest + 0.05), 4.5);
  // Editable again outside the mode: the window colour.
  s.dlg.AutoCorrectRadioG->Button(2)->click();
  // In centre mode, checking the linear step makes the gain editable again, so its base returns to
  // the palette's Base colour.
  s.dlg.PostProcFrame1->LinearCheckBox->click();
  ASSERT_TRUE(gain->isEnabled());
  EXPECT_FALSE(gain->isReadOnly());
  EXPECT_EQ(gain->palette().color(QPalette::Base), QApplication::palette(gain).color(QPalette::Active, QPalette::Base));
}

// The picture buttons say what they do.
TEST(CustomOptDlg, ThePictureButtonsHaveTips) {
  ShownCustom s(Common(1), Kernel(1, 1));
  EXPECT_EQ(s.dlg.OpenBitBtn->toolTip(), QStringLiteral("オペレータファイルを開く"));
  EXPECT_EQ(s.dlg.SaveBitBtn->toolTip(), QStringLiteral("オペレータファイルを保存"));
}

// 1/9 and 1/2601 are longer than the box: it shows their leading digits.
TEST(CustomOptDlg, TheReadOnlyGainShowsItsNumberFromTheStart) {
  for (int n : {1, 25}) {
    SCOPED_TRACE(n);
    ShownCustom s(Common(n), Kernel(n, 1));
    QLineEdit* gain = s.dlg.PostProcFrame1->GainEdit;
    s.dlg.AutoCorrectRadioG->Button(1)->click();
    const double expected = 1.0 / ((2 * n + 1) * (2 * n + 1));
    ASSERT_EQ(gain->text(), mvdlg::FloatToText(expected));
    // The check below only means something when the text is wider than the box.
    ASSERT_GT(gain->fontMetrics().horizontalAdvance(gain->text()), gain->width()) << "too short to tell";
    EXPECT_EQ(gain->cursorPosition(), 0);
    // What the box shows begins as the number does: as the box itself shows
    // the first four characters alone, up to where the fifth could touch.
    const QString full = gain->text();
    const QImage shown = gain->grab().toImage();
    // The left part of the real rendering must equal a rendering of the first four characters
    // alone. It is cut 2 pixels short of their width, so the fifth glyph's edge does not count.
    gain->setText(full.left(4));
    gain->setCursorPosition(0);
    const QImage want = gain->grab().toImage();
    gain->setText(full);
    const int columns = gain->fontMetrics().horizontalAdvance(full.left(4));
    EXPECT_EQ(shown.copy(0, 0, columns - 2, shown.height()), want.copy(0, 0, columns - 2, want.height()));
  }
}

// Fill 0 then set in centre mode: the centre is 0, shown and saved as such.
TEST(CustomOptDlg, AZeroCentreIsNeverMinusZero) {
  // Autocorrect 2 is centre mode. After filling with 0, the other eight cells sum to 0, so the
  // centre would be -0.0 if negated. It must show and save as 0 with its sign bit clear.
  ShownCustom s(Common(1), Kernel(1, 1, 2));
  s.dlg.FillEdit->setText(QStringLiteral("0"));
  s.dlg.FillButton->click();
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("0"));
  EXPECT_FALSE(std::signbit(s.dlg.Kernel()[Index(0, 0)]));
  // The saved file holds the half size on the first line, then the nine coefficients with six
  // decimals.
  EXPECT_EQ(mvtest::ReadText(s.Save()), "1\n0.000000\n0.000000\n0.000000\n0.000000\n0.000000\n"
                                        "0.000000\n0.000000\n0.000000\n0.000000\n");
  EXPECT_EQ(mvdlg::FloatToText(-0.0), QStringLiteral("0"));
  EXPECT_EQ(mvdlg::FloatToText(-0.5), QStringLiteral("-0.5"));
}

TEST(CustomOptDlg, CentreModeMakesTheSumZeroAndLeavingRestoresTheCentre) {
  ShownCustom s(Common(1), Kernel(1, 1));
  s.dlg.AutoCorrectRadioG->Button(2)->click();
  // Eight outer ones give a centre of -8. With (1, 1) at 3 the others sum to 10, so the preview
  // corrects the centre to -10.
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("-8"));
  s.SetCell(1, 1, QStringLiteral("3"));
  QTest::mouseClick(s.dlg.PreviewButton, Qt::LeftButton);
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("-10")) << "a preview corrects first";
  s.dlg.AutoCorrectRadioG->Button(0)->click();
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("1")) << "the centre remembered on entering";
  // Gain mode from centre mode gives the centre back too.
  s.dlg.AutoCorrectRadioG->Button(2)->click();
  s.dlg.AutoCorrectRadioG->Button(1)->click();
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("1"));
  // Back from centre mode, the centre is 1 again, so the sum is 7 + 3 + 1 = 11 and the gain is
  // 1/11.
  EXPECT_EQ(s.dlg.PostProcFrame1->GainEdit->text(), mvdlg::FloatToText(1.0 / 11));
}

TEST(CustomOptDlg, OkTakesTheKernelAndGainExactlyAsShown) {
  ShownCustom s(Common(1), Kernel(1, 1, 2));
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("-8")) << "corrected on showing";
  s.SetCell(-1, -1, QStringLiteral("4"));
  QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
  EXPECT_EQ(s.dlg.result(), QDialog::Accepted);
  s.Read();
  EXPECT_EQ(s.record.Kernel[0], 4);
  // OK keeps the centre shown (-8) even though the sum is now off by 3.
  EXPECT_EQ(s.record.Kernel[4], -8) << "OK applies no correction";
}

TEST(CustomOptDlg, FirstCellEditorBeepsOnceAndEveryEditorFilters) {
  ShownCustom s(Common(1), Kernel(1, 1));
  for (int k = 0; k < 2; ++k) {
    // Cells (0, 0) and (1, 1) of the grid are kernel cells (-1, -1) and (0, 0).
    const QModelIndex index = s.dlg.OprGrid->model()->index(k, k);
    s.dlg.OprGrid->setCurrentIndex(index);
    s.dlg.OprGrid->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(s.dlg.OprGrid->indexWidget(index));
    // The editor may not be an index widget, so the test falls back to any line edit under the
    // viewport.
    if (editor == nullptr) editor = s.dlg.OprGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The "x" is filtered out and beeps. Across both editors only one beep is counted.
    QTest::keyClicks(editor, QStringLiteral("-2x.5"));
    EXPECT_EQ(editor->text(), QStringLiteral("-2.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    // A zero wait lets queued events run, so the edit is committed before the checks.
    QTest::qWait(0);
    EXPECT_TRUE(s.dlg.isVisible()) << "Enter in a cell only ends the cell's edit";
  }
  EXPECT_EQ(g_beeps, 1);
  EXPECT_EQ(s.Cell(-1, -1), QStringLiteral("-2.5"));
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("-2.5"));
}

// A person types over a cell as it stands: the editor opens with the old
// value selected, and the minus or point that value holds does not keep
// the typed one out. The kernel handed back holds the typed number.
TEST(CustomOptDlg, ANumberTypedOnACellReplacesItsValueSignAndPointAlike) {
  const struct {
    double old;
    const char* typed;
    double value;
  } cases[] = {{-123, "-7", -7}, {-123, "-0.1111111111", -0.1111111111}, {2.5, ".25", 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ShownCustom s(Common(1), Kernel(1, c.old));
    mvtest::Activate(&s.dlg);
    s.dlg.OprGrid->setFocus(Qt::OtherFocusReason);
    s.dlg.OprGrid->setCurrentCell(0, 0);
    // Key by key where the focus is: the first key opens the cell's editor.
    for (QChar ch : QString::fromLatin1(c.typed)) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    mvtest::Settle();  // the editor hands its text over once the loop turns
    EXPECT_EQ(s.Cell(-1, -1), QString::fromLatin1(c.typed));
    QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
    ASSERT_EQ(s.dlg.result(), QDialog::Accepted);
    s.Read();
    EXPECT_EQ(s.record.Kernel[0], c.value);
    // Kernel[1] must keep the old value, so only the edited cell changed.
    EXPECT_EQ(s.record.Kernel[1], c.old);
  }
}

// Ctrl+A in the fill box, then a negative number: it replaces the old one.
TEST(CustomOptDlg, ANegativeFillTypedOverTheSelectedOneGoesIn) {
  ShownCustom s(Common(1), Kernel(1, 1));
  mvtest::Activate(&s.dlg);
  QLineEdit* fill = s.dlg.FillEdit;
  fill->setText(QStringLiteral("-123"));
  fill->setFocus(Qt::OtherFocusReason);
  // The fill box starts as "-123"; with all of it selected, the typed "-" is taken even though the
  // old text already holds one.
  mvtest::SelectAllByKeyboard(fill);
  QTest::keyClicks(fill, QStringLiteral("-5"));
  EXPECT_EQ(fill->text(), QStringLiteral("-5"));
  s.dlg.FillButton->click();
  EXPECT_EQ(s.Cell(1, 1), QStringLiteral("-5"));
}

TEST(CustomOptDlg, LoadingALargerFileShowsItsCentreAndEnlargingShowsTheRest) {
  ShownCustom s(Common(1), Kernel(1, 9));
  // The file has half size 2 and coefficients 1..25. Shown at size 1, (-1, -1) is packed index 6
  // (value 7) and (1, 1) is index 18 (value 19).
  std::string text = "2\n";
  for (int k = 1; k <= 25; ++k) text += std::to_string(k) + "\n";
  s.Load(text);
  EXPECT_TRUE(s.boxes.texts().empty());
  EXPECT_EQ(s.dlg.HalfSize(), 1) << "the file does not change the size shown";
  EXPECT_EQ(s.Cell(-1, -1), QStringLiteral("7"));
  EXPECT_EQ(s.Cell(1, 1), QStringLiteral("19"));
  s.ChooseSize(2);
  EXPECT_EQ(s.Cell(-2, -2), QStringLiteral("1"));
  EXPECT_EQ(s.Cell(2, 2), QStringLiteral("25"));
}

TEST(CustomOptDlg, LoadingASmallerFileLeavesTheOuterRingZero) {
  ShownCustom s(Common(2), Kernel(2, 9));
  // The half-size-1 file replaces the whole working kernel, so the old 9s in the outer ring become
  // 0.
  s.Load("1\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("5"));
  for (int k = -2; k <= 2; ++k) {
    EXPECT_EQ(s.Cell(k, -2), QStringLiteral("0"));
    EXPECT_EQ(s.Cell(-2, k), QStringLiteral("0"));
  }
}

TEST(CustomOptDlg, LinesThatAreNoNumbersLoadAsZero) {
  ShownCustom s(Common(1), Kernel(1, 9));
  // "abc" is packed index 1, cell (0, -1), and loads as 0. A first line that is no number reads as
  // half size 0.
  s.Load("1\n1\nabc\n3\n4\n5\n6\n7\n8\n9\n");
  EXPECT_TRUE(s.boxes.texts().empty());
  EXPECT_EQ(s.Cell(0, -1), QStringLiteral("0"));
  s.Load("size\n6\n");
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("6")) << "a first line that is no number loads the centre";
  EXPECT_EQ(s.Cell(-1, -1), QStringLiteral("0"));
}

TEST(CustomOptDlg, MalformedFilesLeaveTheKernelAsItWas) {
  std::string binary = "1\n";
  // 64 generated bytes follow a valid first line.
  for (int i = 0; i < 64; ++i) binary += static_cast<char>(i * 37 % 256);
  const std::string shortText = "行数が不足しています。";
  const std::string badText = "オペレータファイルの形式が正しくありません。";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty", "", shortText},
      {"eight of nine lines", "1\n1\n2\n3\n4\n5\n6\n7\n8\n", shortText},
      // Read in pieces of 320 characters, the long line is four lines.
      {"a 1000-character line", "1\n" + std::string(1000, 'x') + "\n", shortText},
      {"a line of 1000 digits", "1\n" + std::string(1000, '5') + "\n", badText},
      {"half size -1", "-1\n1\n", badText},
      {"half size 26, one line", "26\n1\n", shortText},
      {"half size 2000000000", "2000000000\n1\n2\n", shortText},
      {"half size -2147483648", "-2147483648\n1\n", badText},
      {"huge half size", "99999999999999999999\n1\n", shortText},
      {"binary bytes", binary, badText},
      {"a NaN coefficient", "1\n1\n2\nnan\n4\n5\n6\n7\n8\n9\n", badText},
      {"an infinite coefficient", "0\n-inf\n", badText},
      {"a coefficient beyond a double", "0\n1e400\n", badText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownCustom s(Common(2), Kernel(2, NAN));
    // Shown at 3 x 3, the coefficients of the outer ring must survive a refused load too.
    s.ChooseSize(1);  // coefficients beyond the size shown must survive too
    const mvkernel::KernelGrid before = s.dlg.Kernel();
    const std::string path = s.Load(c.text);
    // Each refusal is one box: the path, a blank line, then the case's message.
    EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{path + "\n\n" + c.message});
    EXPECT_EQ(s.dlg.Kernel(), before);
    s.Read();
    // At size 1 the packed centre, index 4, is the 5 x 5 centre, 13.
    EXPECT_EQ(s.record.Kernel[4], 13);
  }
}

// A named pipe or a folder chosen as the kernel file is refused at once with
// the system's reason; the kernel stays.
TEST(CustomOptDlg, APipeOrAFolderIsRefusedWithoutWaiting) {
  ShownCustom s(Common(1), Kernel(1, 9));
  const std::string pipe = s.dir.file("pipe.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = s.dir.file("folder.txt");
  std::filesystem::create_directory(folder);
  struct Case {
    std::string path;
    int error;
  };
  // A pipe must fail with EINVAL and a folder with EISDIR. The open must come back within 20
  // seconds, and ReleasePipe is handed over to undo a blocked pipe.
  for (const Case& c : {Case{pipe, EINVAL}, Case{folder, EISDIR}}) {
    SCOPED_TRACE(c.path);
    s.boxes.Clear();
    EXPECT_TRUE(mvtest::ReturnsWithin(std::chrono::seconds(20), [&] { s.Open(c.path); },
                                      [&] { mvtest::ReleasePipe(pipe); }));
    EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{c.path + "\n\n" + std::strerror(c.error)});
    EXPECT_EQ(s.Cell(0, 0), QStringLiteral("9"));
  }
}

// A file of half size 26 loads: the dialog shows the cells within +-25.
TEST(CustomOptDlg, AHalfSize26FileShowsItsCellsWithin25) {
  ShownCustom s(Common(1), Kernel(1, 9));
  std::string text = "26\n";
  for (int k = 0; k < 53 * 53; ++k) text += std::to_string(k) + "\n";
  s.Load(text);
  EXPECT_TRUE(s.boxes.texts().empty());
  // Each coefficient is its packed index, (y + 26) * 53 + (x + 26). For (1, -1) that is 25 * 53 +
  // 27 = 1352, and for (25, 25) it is 51 * 53 + 51 = 2754.
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("1404"));  // (0 + 26) * 53 + (0 + 26)
  EXPECT_EQ(s.Cell(1, -1), QStringLiteral("1352"));
  s.ChooseSize(25);
  EXPECT_EQ(s.Cell(-25, -25), QStringLiteral("54"));
  EXPECT_EQ(s.Cell(25, 25), QStringLiteral("2754"));
}

TEST(CustomOptDlg, AFileThatCannotBeOpenedNamesTheSystemsReason) {
  ShownCustom s(Common(1), Kernel(1, 9));
  const std::string path = s.dir.file("missing.txt");
  s.Open(path);
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{path + "\n\n" + std::strerror(ENOENT)});
  EXPECT_EQ(s.Cell(0, 0), QStringLiteral("9"));
}

TEST(CustomOptDlg, SavingWritesTheCorrectedKernelOfTheSizeShown) {
  // Under a locale with a decimal comma, the file must still use points.
  mvtest::DecimalCommaLocale comma;
  // A 5 x 5 kernel of 0.5 shown at size 1 in centre mode. Eight outer 0.5s make the centre -4, and
  // only the 3 x 3 shown is saved.
  tag_CUSTOMPRM r = Kernel(2, 0.5, 2);
  ShownCustom s(Common(1), r);
  const std::string path = s.Save("edge.v1.txt");
  EXPECT_TRUE(s.boxes.texts().empty());
  EXPECT_EQ(mvtest::ReadText(path),
            "1\n0.500000\n0.500000\n0.500000\n0.500000\n-4.000000\n0.500000\n0.500000\n0.500000\n0.500000\n");
  ASSERT_EQ(s.files.requests().size(), 1u);
  const FileDialogRequest save = s.files.requests()[0];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.filter, "*.txt|*.txt");
  EXPECT_EQ(save.defaultExt, "txt");
  EXPECT_TRUE(save.overwritePrompt);
  EXPECT_EQ(std::filesystem::path(save.folder).filename(), "CUST");
  // Both dialogs now propose the file's own name.
  s.files.QueueAnswer("");
  s.dlg.OpenBitBtn->click();
  ASSERT_EQ(s.files.requests().size(), 2u);
  const FileDialogRequest& open = s.files.requests()[1];
  EXPECT_FALSE(open.save);
  // The whole name, "edge.v1.txt", is proposed with both dots kept.
  EXPECT_EQ(open.fileName, "edge.v1.txt");
  EXPECT_EQ(open.filter, "*.txt|*.txt|*.*|*.*");
  EXPECT_EQ(open.folder, save.folder);
}

TEST(CustomOptDlg, ALoadedNameIsProposedWithItsOwnExtension) {
  ShownCustom s(Common(1), Kernel(1, 0));
  s.Load("1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n", "k.dat");
  ASSERT_TRUE(s.boxes.texts().empty());
  s.files.QueueAnswer("");
  s.dlg.SaveBitBtn->click();
  ASSERT_EQ(s.files.requests().size(), 2u);
  EXPECT_EQ(s.files.requests()[1].fileName, "k.dat") << "not k, which the save dialog would make k.txt";
}

TEST(CustomOptDlg, SaveThenLoadGivesTheSameKernel) {
  mvtest::DecimalCommaLocale comma;
  for (int n : {1, 2, 25}) {
    SCOPED_TRACE(n);
    tag_CUSTOMPRM r;
    // The values are multiples of 0.125, exact in six decimals, so the save-then-load round trip
    // must give identical bits.
    for (int k = 0; k < (2 * n + 1) * (2 * n + 1); ++k) r.Kernel[k] = (k % 13 - 6) * 0.125;
    ShownCustom s(Common(n), r);
    const std::string path = s.Save();
    // The fill box still holds "0", so this zeroes every shown cell before reloading.
    s.dlg.FillButton->click();  // all 0
    s.Open(path);
    s.Read();
    EXPECT_TRUE(s.boxes.texts().empty());
    EXPECT_EQ(std::memcmp(s.record.Kernel, r.Kernel, sizeof r.Kernel), 0);
  }
}

TEST(CustomOptDlg, AFailedSaveSaysWhyAndNeverClaimsSuccess) {
  ShownCustom s(Common(1), Kernel(1, 1));
  const std::string missing = s.dir.file("no/such/folder/k.txt");
  s.SaveAs(missing);
  // The missing folder gives ENOENT, and no file appears.
  EXPECT_EQ(s.boxes.texts(), std::vector<std::string>{missing + "\n\n" + std::strerror(ENOENT)});
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A folder in the file's place stays as it was.
  const std::string folder = s.dir.file("taken.txt");
  std::filesystem::create_directory(folder);
  s.boxes.Clear();
  s.SaveAs(folder);
  ASSERT_EQ(s.boxes.texts().size(), 1u);
  // The message must begin with the folder's path and a blank line, and the folder must remain a
  // directory.
  EXPECT_EQ(s.boxes.texts()[0].rfind(folder + "\n\n", 0), 0u) << s.boxes.texts()[0];
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The temporary folder holds only that folder, so the failed save left no other file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.dir.path()), {}), 1) << "no temporary file is left";
}

}  // namespace


