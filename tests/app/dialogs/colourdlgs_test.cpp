// The binarisation and channel-mixer dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include "message_recorder.h"
#include "mvdialogs/chmixerdlg.h"
#include "mvdialogs/monodlg.h"
#include "mvdialogs/postprocframe.h"
#include "mvradiogroup/radiogroup.h"
#include "preview_window.h"
#include "qt_test_app.h"
#include "shown_dialog.h"

namespace {

// Common builds the option record every dialog in this file is shown with: window size 1, unit
// gain, a clip ceiling of 255, and every other field zeroed by value-initialisation. autoPreview
// goes into AutoPreView, so a test decides whether showing and editing the dialog raise previews.
tag_OPTCOMMON Common(int autoPreview = 0) {
  tag_OPTCOMMON c{};
  c.WinSize = 1;
  c.AutoPreView = autoPreview;
  c.PostProc.Gain = 1;
  c.PostProc.ClipMax = 255;
  return c;
}

// ShownMono only fixes the dialog and record types for the shared ShownDialog helper. The tests
// reach the dialog, its owner, the recorded previews, the message boxes and Read() through it.
struct ShownMono : mvtest::ShownDialog<TMonoOptDlg, tag_MONOPRM> {
  ShownMono(int autoPreview, tag_MONOPRM r) : ShownDialog(Common(autoPreview), r) {}
};

TEST(MonoOptDlg, ThresholdsAreLimitedToTheBar) {
  ShownMono s(0, tag_MONOPRM{0, 127, 128});
  // With auto-preview off, showing the dialog raises no preview.
  EXPECT_EQ(s.owner.previews, 0);
  s.dlg.LoEdit->setText(QStringLiteral("999"));
  s.dlg.HiEdit->clear();
  // The Lo button reads both edits. The 999 is held to 256, the top of the bar, and the emptied Hi
  // reads as 0. Both values are written back to the edit and the bar before the single preview.
  QTest::mouseClick(s.dlg.LoButton, Qt::LeftButton);
  EXPECT_EQ(s.dlg.LoEdit->text(), QStringLiteral("256"));
  EXPECT_EQ(s.dlg.LoTrackBar->value(), 256);
  EXPECT_EQ(s.dlg.HiEdit->text(), QStringLiteral("0"));
  ASSERT_EQ(s.previewed.size(), 1u);
  EXPECT_EQ(s.previewed[0].Lo, 256);
  EXPECT_EQ(s.previewed[0].Hi, 0);
  // Out-of-range and empty thresholds are corrected silently, with no message box.
  EXPECT_TRUE(s.boxes.messages().empty());
}

TEST(MonoOptDlg, SecondThresholdOnlyForTheBetweenRules) {
  // Of the six rule types, only 2 and 5 use a second threshold, so only they keep the whole Hi row
  // enabled.
  for (int type = 0; type < 6; ++type) {
    ShownMono s(0, tag_MONOPRM{type, 10, 20});
    const bool between = type == 2 || type == 5;
    for (QWidget* w : std::initializer_list<QWidget*>{s.dlg.HiLabel, s.dlg.HiMinLabel, s.dlg.HiMaxLabel,
                                                     s.dlg.HiTrackBar, s.dlg.HiEdit})
      EXPECT_EQ(w->isEnabled(), between) << "type " << type << " " << w->objectName().toStdString();
    EXPECT_TRUE(s.dlg.LoTrackBar->isEnabled());
    // Hi is set even while its row is greyed. OK followed by Read must still give 77, so disabling
    // the row does not stop its value being read.
    s.dlg.HiEdit->setText(QStringLiteral("77"));
    QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
    s.Read();
    EXPECT_EQ(s.record.Hi, 77) << "read even while greyed";
    EXPECT_EQ(s.record.Type, type);
  }
}

// Picking the chosen rule again changes nothing and previews nothing.
TEST(MonoOptDlg, TheChosenRulePickedAgainPreviewsNothing) {
  // With auto-preview on, showing the dialog previews once, so the count starts at 1.
  ShownMono s(1, tag_MONOPRM{0, 100, 200});
  ASSERT_EQ(s.owner.previews, 1);
  // Key clicks below only reach the radio button once the window is active.
  s.dlg.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.dlg));
  QRadioButton* chosen = s.dlg.DescRadioG->Button(0);
  // A mouse click or Space on the rule already chosen is no change, so the count stays at 1.
  QTest::mouseClick(chosen, Qt::LeftButton);
  chosen->setFocus();
  QTest::keyClick(chosen, Qt::Key_Space);
  EXPECT_EQ(s.owner.previews, 1);
  // Down moves the choice from rule 0 to rule 1, which is a change and previews once.
  QTest::keyClick(chosen, Qt::Key_Down);
  EXPECT_EQ(s.owner.previews, 2) << "the arrow key picks the next rule";
  EXPECT_EQ(s.previewed.back().Type, 1);
}

TEST(MonoOptDlg, AutoPreviewOnShowBarsRuleAndBox) {
  ShownMono s(1, tag_MONOPRM{0, 100, 200});
  EXPECT_EQ(s.owner.previews, 1);
  // A page step moves Lo from 100 to 116, so the bar's page step is 16. The edit follows the bar
  // and auto-preview runs.
  s.dlg.LoTrackBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(s.dlg.LoEdit->text(), QStringLiteral("116"));
  EXPECT_EQ(s.owner.previews, 2);
  EXPECT_EQ(s.previewed.back().Lo, 116);
  // A single step down takes Hi from 200 to 199, the third preview.
  s.dlg.HiTrackBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(s.previewed.back().Hi, 199);
  // Picking rule 5 is the fourth preview and enables the Hi row, since 5 is a two-threshold rule.
  s.dlg.DescRadioG->Button(5)->click();
  EXPECT_EQ(s.owner.previews, 4);
  EXPECT_EQ(s.previewed.back().Type, 5);
  EXPECT_TRUE(s.dlg.HiEdit->isEnabled());
  s.dlg.LoEdit->setText(QStringLiteral("3"));
  EXPECT_EQ(s.owner.previews, 4) << "typed thresholds wait for the next read";
  // The Lo button gives two previews, 4 to 6: one from auto-preview reacting to the newly read 3,
  // and one from the button itself.
  QTest::mouseClick(s.dlg.LoButton, Qt::LeftButton);
  EXPECT_EQ(s.owner.previews, 6) << "auto-preview and the button's own";
  EXPECT_EQ(s.previewed.back().Lo, 3);
}

// Each case gives the input channel count and the stored output count, then what the shown dialog
// must have: the selected output item, how many rows are live, and the four input and four output
// labels joined by commas, where an empty label leaves an empty field.
struct CellCase {
  int channels;
  int chNumOut;
  int item;          // the output item shown
  int editableRows;  // rows whose cells are enabled
  const char* in;    // input labels
  const char* out;   // output labels
};

TEST(ChMixerOptDlg, ChannelCountsDecideLabelsAndEditableCells) {
  // For example, {4, 3, ...} has four CMYK inputs and three outputs, so it selects item 1 and
  // labels the outputs R,G,B. The output counts 0 and 7 name no layout: 0 falls back to the
  // input's three channels, and 7 with one input falls back to item 0 and the single "o" output.
  const CellCase cases[] = {
      {3, 1, 0, 1, "R,G,B,", "o,,,"},     {3, 3, 1, 3, "R,G,B,", "R,G,B,"}, {1, 1, 0, 1, "i,,,", "o,,,"},
      {4, 4, 2, 4, "C,M,Y,K", "C,M,Y,K"}, {4, 3, 1, 3, "C,M,Y,K", "R,G,B,"},
      {3, 0, 1, 3, "R,G,B,", "R,G,B,"},  // a count that names no layout: the input's
      {1, 7, 0, 1, "i,,,", "o,,,"},
  };
  mvtest::TestApp();
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " in, " << c.chNumOut << " out");
    // Each case builds a fresh owner and dialog, so nothing carries over from the previous layout.
    mvtest::PreviewWindow owner;
    TChMixerOptDlg dlg(owner.handle());
    tag_CHMIXPRM record{};
    record.ChNumOut = c.chNumOut;
    dlg.SetParams(c.channels, Common(), record);
    dlg.show();
    EXPECT_EQ(dlg.OutImgRadioGroup->ItemIndex(), c.item);
    QStringList in, out;
    for (int i = 0; i < 4; ++i) {
      in << dlg.LabelI[i]->text();
      out << dlg.LabelO[i]->text();
    }
    EXPECT_EQ(in.join(QLatin1Char(',')).toStdString(), c.in);
    EXPECT_EQ(out.join(QLatin1Char(',')).toStdString(), c.out);
    // Cell[r][j] is enabled only on a live row, and only for column 4 or a column below the input
    // count. With three inputs, for instance, row 0 has columns 0, 1, 2 and 4 enabled and column 3
    // disabled.
    for (int r = 0; r < 4; ++r)
      for (int j = 0; j < 5; ++j)
        EXPECT_EQ(dlg.Cell[r][j]->isEnabled(), r < c.editableRows && (j == 4 || j < c.channels))
            << dlg.Cell[r][j]->objectName().toStdString();
  }
}

// Each row reads as an equation: its output label, then "=", then its
// cells, close together however wide the dialog is.
TEST(ChMixerOptDlg, EveryRowIsAnEquationBesideItsCells) {
  // Four outputs over four inputs give the CMYK layout, in which all four rows are live.
  tag_CHMIXPRM cmyk{};
  cmyk.ChNumOut = 4;
  mvtest::ShownDialog<TChMixerOptDlg, tag_CHMIXPRM> shown(Common(), cmyk, int32_t{4});
  TChMixerOptDlg& dlg = shown.dlg;
  QList<QLabel*> equals;
  // The test gathers every "=" label in the group box and expects exactly four, one per row, with
  // Label1 among them.
  for (QLabel* l : dlg.GroupBox1->findChildren<QLabel*>())
    if (l->text() == QStringLiteral("=")) equals << l;
  ASSERT_EQ(equals.size(), 4);
  EXPECT_TRUE(equals.contains(dlg.Label1));
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    const QRect out = dlg.LabelO[r]->geometry(), cell = dlg.Cell[r][0]->geometry();
    // A row's "=" is the label whose vertical centre lies within 2 pixels of the centre of the
    // row's first cell.
    auto eq = std::find_if(equals.begin(), equals.end(), [&](QLabel* l) {
      return std::abs(l->geometry().center().y() - cell.center().y()) <= 2;
    });
    ASSERT_NE(eq, equals.end());
    const QRect e = (*eq)->geometry();
    // Left to right the row must read: output label, then "=", then the first cell. At most 60
    // pixels between the label's left edge and the cell's left edge keeps the equation together.
    EXPECT_LT(out.left(), e.left());
    EXPECT_LE(e.right(), cell.left());
    EXPECT_LE(cell.left() - out.left(), 60) << "the label sits beside its row";
  }
}

TEST(ChMixerOptDlg, CellsAreNamedByColumnThenRow) {
  mvtest::TestApp();
  TChMixerOptDlg dlg(nullptr);
  // Object names give the column first: "C10Edit" is Cell[0][1], meaning row 0, column 1.
  EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("C10Edit")), dlg.Cell[0][1]);
  EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("C43Edit")), dlg.Cell[3][4]);
}

TEST(ChMixerOptDlg, UnreadableCellsFallBackSilentlyAndOkTakesTheLayout) {
  mvtest::TestApp();
  mvtest::MessageRecorder boxes;
  mvtest::PreviewWindow owner;
  TChMixerOptDlg dlg(owner.handle());
  tag_CHMIXPRM record{};
  record.ChNumOut = 3;
  for (int r = 0; r < 4; ++r)
    for (int j = 0; j < 5; ++j) record.Mix[r][j] = r * 10 + j + 0.5;
  dlg.SetParams(3, Common(), record);
  dlg.show();
  EXPECT_EQ(dlg.Cell[2][1]->text(), QStringLiteral("21.5"));
  // The fallbacks checked after OK are as follows. The emptied [0][0] and the lone "-" in the
  // disabled [3][3] become 1, and the emptied [1][4] becomes 0. None of them raises a message box.
  dlg.Cell[0][0]->clear();
  dlg.Cell[1][4]->clear();
  dlg.Cell[3][3]->setText(QStringLiteral("-"));  // disabled cells are read too
  dlg.Cell[2][2]->setText(QStringLiteral("-0.25"));
  // Choosing output item 0 relabels row 0 as "o" and disables the other rows at once. The stored
  // ChNumOut changes only when OK reads the dialog.
  dlg.OutImgRadioGroup->Button(0)->click();
  EXPECT_EQ(dlg.LabelO[0]->text(), QStringLiteral("o"));
  EXPECT_FALSE(dlg.Cell[1][0]->isEnabled());
  tag_OPTCOMMON common{};
  dlg.GetParams(&common, &record);
  EXPECT_EQ(record.ChNumOut, 3) << "the layout is read only at the next read step";
  // OK performs the read step, so ChNumOut becomes 1 and the fallbacks above are applied.
  QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
  dlg.GetParams(&common, &record);
  EXPECT_EQ(record.ChNumOut, 1);
  EXPECT_EQ(record.Mix[0][0], 1.0);
  EXPECT_EQ(record.Mix[1][4], 0.0);
  EXPECT_EQ(record.Mix[3][3], 1.0);
  EXPECT_EQ(record.Mix[2][2], -0.25);
  EXPECT_EQ(record.Mix[2][1], 21.5);
  EXPECT_TRUE(boxes.messages().empty());
}

TEST(ChMixerOptDlg, PreviewCarriesThePostProcessing) {
  mvtest::TestApp();
  mvtest::PreviewWindow owner;
  TChMixerOptDlg dlg(owner.handle());
  tag_CHMIXPRM record{};
  record.ChNumOut = 1;
  tag_OPTCOMMON seen{};
  // The preview callback calls GetParams, so seen holds exactly what the owner receives at the
  // moment of the preview.
  owner.onPreview = [&] { dlg.GetParams(&seen, &record); };
  tag_OPTCOMMON common = Common();
  common.PostProc.DoABSPost = 1;
  dlg.SetParams(1, common, record);
  dlg.show();
  // The clip settings are made on the post-processing frame. The preview must carry them along
  // with DoABSPost, which was set in the record before showing and is not touched by these edits.
  dlg.PostProcFrame1->ClipCheckBox->setChecked(true);
  dlg.PostProcFrame1->ClipMaxEdit->setText(QStringLiteral("100"));
  QTest::mouseClick(dlg.Button2, Qt::LeftButton);
  EXPECT_EQ(owner.previews, 1);
  EXPECT_EQ(seen.PostProc.DoClip, 1);
  EXPECT_EQ(seen.PostProc.ClipMax, 100);
  EXPECT_EQ(seen.PostProc.DoABSPost, 1);
}

}  // namespace
