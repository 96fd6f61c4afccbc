// The smoothing, rank, edge and morphology dialogs: what they show, read,
// refuse and preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "mvdialogs/avedlg.h"
#include "mvdialogs/edgedlg.h"
#include "mvdialogs/morphdlg.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/rankdlg.h"
#include "mvradiogroup/radiogroup.h"
#include "shown_dialog.h"

namespace {

using mvtest::OptCommon;
// Shorthand over mvtest::ShownDialog. The tests below inspect its dlg, record, common, previewed,
// owner and boxes members, and call Read to pull the dialog's fields back into record and common.
template <typename Dlg, typename Record>
using Shown = mvtest::ShownDialog<Dlg, Record>;
using ShownAve = Shown<TAveOptDlg, tag_AVEPRM>;

// Sigma 20 lies past the bar's end. Pressing Button2 must clamp it to 15, write it back with three
// decimals as 15.000, move the bar to its maximum and preview exactly once with the clamped value.
TEST(AveOptDlg, SigmaBeyondTheBarIsCutAndPreviewed) {
  ShownAve s(OptCommon(), tag_AVEPRM{1, 0, 2.0});
  s.dlg.SigmaEdit->setText(QStringLiteral("20"));
  QTest::mouseClick(s.dlg.Button2, Qt::LeftButton);
  EXPECT_EQ(s.dlg.SigmaEdit->text(), QStringLiteral("15.000"));
  EXPECT_EQ(s.dlg.SigmaTrackBar->value(), s.dlg.SigmaTrackBar->maximum());
  ASSERT_EQ(s.previewed.size(), 1u);
  EXPECT_EQ(s.previewed[0].Sigma, 15.0);
}

// Sigma is held in thousandths: 2.0 shows as 2.000 with the bar at 2000. The typed 1.0005 holds
// less than a thousandth past 1, so after OK the record reads 1.0 and the bar stands at 1000.
TEST(AveOptDlg, SigmaKeepsWholeThousandths) {
  ShownAve s(OptCommon(), tag_AVEPRM{1, 0, 2.0});
  EXPECT_EQ(s.dlg.SigmaEdit->text(), QStringLiteral("2.000"));
  EXPECT_EQ(s.dlg.SigmaTrackBar->value(), 2000);
  s.dlg.SigmaEdit->setText(QStringLiteral("1.0005"));
  QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
  s.Read();
  EXPECT_EQ(s.record.Sigma, 1.0);
  EXPECT_EQ(s.dlg.SigmaTrackBar->value(), 1000);
}

// Each bar position p must survive a Read unchanged, with sigma p * 0.001 and the edit showing
// whole units and thousandths. For example, 1 gives 0.001, 4007 gives 4.007 and 15000 gives
// 15.000.
TEST(AveOptDlg, EveryBarPositionSurvivesItsOwnText) {
  ShownAve s(OptCommon(), tag_AVEPRM{1, 0, 2.0});
  for (int position : {1, 1001, 2002, 4007, 14999, 15000}) {
    s.dlg.SigmaTrackBar->setValue(position);
    s.Read();
    EXPECT_EQ(s.dlg.SigmaTrackBar->value(), position);
    EXPECT_EQ(s.record.Sigma, position * 0.001);
    EXPECT_EQ(s.dlg.SigmaEdit->text(), QString::asprintf("%d.%03d", position / 1000, position % 1000));
  }
}

// The bar spans 0 to 15: it takes the group's width, the six-character
// edit beside it only what its text needs.
TEST(AveOptDlg, TheSigmaBarTakesTheWidth) {
  // Sigma 15 puts the edit at its longest text, 15.000, so the fit check at the end covers the
  // widest value.
  ShownAve s(OptCommon(), tag_AVEPRM{1, 0, 15.0});
  const int bar = s.dlg.SigmaTrackBar->width(), edit = s.dlg.SigmaEdit->width();
  // Fifteen units at 16 pixels each means a bar of at least 240 pixels.
  EXPECT_GE(bar, 15 * 16) << "16 pixels a unit";
  EXPECT_GE(bar, 3 * edit);
  // The edit's current text must fit inside its contents rect without being cut.
  EXPECT_LE(s.dlg.SigmaEdit->fontMetrics().horizontalAdvance(s.dlg.SigmaEdit->text()),
            s.dlg.SigmaEdit->contentsRect().width());
}

// Weight type 0 greys out the bar, the edit and their group, yet OK still reads a typed 3.5 into
// the record. Once the dialog is shown, picking weighting button 1 enables the edit again.
TEST(AveOptDlg, BoxAverageGreysSigmaButStillReadsIt) {
  ShownAve s(OptCommon(), tag_AVEPRM{0, 0, 2.0});
  EXPECT_FALSE(s.dlg.SigmaTrackBar->isEnabled());
  EXPECT_FALSE(s.dlg.SigmaEdit->isEnabled());
  EXPECT_FALSE(s.dlg.GroupBox2->isEnabled());
  s.dlg.SigmaEdit->setText(QStringLiteral("3.5"));
  QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
  s.Read();
  EXPECT_EQ(s.record.Sigma, 3.5);
  s.dlg.show();
  s.dlg.WeightRadioG->Button(1)->click();
  EXPECT_TRUE(s.dlg.SigmaEdit->isEnabled());
}

// Picking the chosen weighting again changes nothing and previews nothing,
// by mouse or by Space; another one previews once.
TEST(AveOptDlg, TheChosenWeightingPickedAgainPreviewsNothing) {
  ShownAve s(OptCommon(1, 25, 0, 1), tag_AVEPRM{1, 0, 2.0});
  // The dialog previews once as it is shown, so every later preview count here is measured from 1.
  ASSERT_EQ(s.owner.previews, 1) << "on showing";
  QRadioButton* gauss = s.dlg.WeightRadioG->Button(1);
  QTest::mouseClick(gauss, Qt::LeftButton);
  gauss->setFocus();
  QTest::keyClick(gauss, Qt::Key_Space);
  EXPECT_EQ(s.owner.previews, 1);
  QTest::mouseClick(s.dlg.WeightRadioG->Button(0), Qt::LeftButton);
  EXPECT_EQ(s.owner.previews, 2);
  EXPECT_EQ(s.previewed.back().Type, 0);
}

// Changing the size combo or the border method previews nothing, though Read still takes both. The
// bar, the weighting, the preview button and re-ticking the box each preview. Unticking only
// clears AutoPreView.
TEST(AveOptDlg, AutoPreviewFollowsShowBarWeightAndBoxButNotSizeOrBorder) {
  ShownAve s(OptCommon(1, 25, 0, 1), tag_AVEPRM{1, 0, 2.0});
  EXPECT_EQ(s.owner.previews, 1) << "on showing";
  s.dlg.SizeComboBox->setCurrentIndex(3);
  emit s.dlg.SizeComboBox->activated(3);
  s.dlg.OuterRadioG->Button(2)->click();
  EXPECT_EQ(s.owner.previews, 1);
  s.Read();
  EXPECT_EQ(s.common.WinSize, 4) << "but the size is read";
  EXPECT_EQ(s.common.BorderMethod, 2);
  // A page step moves the bar by 16 thousandths: 2000 becomes 2016, shown and previewed as 2.016.
  s.dlg.SigmaTrackBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(s.owner.previews, 2);
  EXPECT_EQ(s.previewed.back().Sigma, 2.016);
  EXPECT_EQ(s.dlg.SigmaEdit->text(), QStringLiteral("2.016"));
  s.dlg.WeightRadioG->Button(0)->click();
  EXPECT_EQ(s.owner.previews, 3);
  QTest::mouseClick(s.dlg.Button2, Qt::LeftButton);
  EXPECT_EQ(s.owner.previews, 5) << "the preview button previews twice while the box is ticked";
  s.dlg.PreViewCheck->click();
  EXPECT_EQ(s.owner.previews, 5) << "unticking reads but does not preview";
  s.Read();
  EXPECT_EQ(s.common.AutoPreView, 0);
  s.dlg.PreViewCheck->click();
  EXPECT_EQ(s.owner.previews, 6);
}

// An empty or lone-dot sigma is no number. OK still accepts, and exactly one message box quotes
// the text. Sigma keeps its 2.5, while every other field is still read, down to the
// post-processing gain.
TEST(AveOptDlg, SigmaThatIsNoNumberKeepsSigmaAndReadsTheRest) {
  for (const char* text : {"", "."}) {
    ShownAve s(OptCommon(1, 25, 0, 0), tag_AVEPRM{1, 0, 2.5});
    s.dlg.SigmaEdit->setText(QString::fromLatin1(text));
    s.dlg.OuterRadioG->Button(3)->setChecked(true);
    s.dlg.WeightRadioG->Button(0)->setChecked(true);
    s.dlg.PreViewCheck->setChecked(true);
    s.dlg.PostProcFrame1->GainEdit->setText(QStringLiteral("2"));
    QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(s.dlg.result(), QDialog::Accepted);
    ASSERT_EQ(s.boxes.texts(), std::vector<std::string>{std::string("'") + text + "' は浮動小数点数ではありません"});
    s.Read();
    EXPECT_EQ(s.record.Sigma, 2.5);
    EXPECT_EQ(s.common.BorderMethod, 3);
    EXPECT_EQ(s.record.Type, 0);
    EXPECT_EQ(s.common.AutoPreView, 1);
    EXPECT_EQ(s.common.PostProc.Gain, 2) << "the record is read to the end";
  }
}

// RankButton sets the rank to the middle cell of a (2w+1)-square window. Window 1 has 9 cells,
// giving rank 5; window 2 has 25, giving 13; window 25 has 2601, giving 1301. The rank group and
// type buttons stay hidden.
TEST(RankOptDlg, MedianRankFollowsTheWindow) {
  const std::pair<int, int> cases[] = {{1, 5}, {2, 13}, {25, 1301}};
  for (auto [winSize, rank] : cases) {
    Shown<TRankOptDlg, tag_RANKPRM> s(OptCommon(1, 25), tag_RANKPRM{0, 1, 1});
    EXPECT_EQ(s.dlg.RankEdit->text(), QStringLiteral("5"));
    s.dlg.SizeComboBox->setCurrentIndex(winSize - 1);
    QTest::mouseClick(s.dlg.RankButton, Qt::LeftButton);
    ASSERT_EQ(s.previewed.size(), 1u);
    EXPECT_EQ(s.previewed[0].Rank, rank);
    EXPECT_EQ(s.dlg.RankEdit->text(), QString::number(rank));
    EXPECT_FALSE(s.dlg.RankGroup->isVisible());
    EXPECT_FALSE(s.dlg.TypeRadioG->isVisible());
  }
}

// At window size 1 there are nine cells, so 100 is cut to 9. Zero, a non-number and empty text all
// fall to 1.
TEST(RankOptDlg, ExplicitRankIsLimitedToTheWindow) {
  const std::tuple<const char*, int> cases[] = {{"7", 7}, {"100", 9}, {"0", 1}, {"x", 1}, {"", 1}};
  for (auto [text, rank] : cases) {
    Shown<TRankOptDlg, tag_RANKPRM> s(OptCommon(1, 25), tag_RANKPRM{0, 3, 0});
    s.dlg.RankEdit->setText(QString::fromLatin1(text));
    QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
    s.Read();
    EXPECT_EQ(s.record.Rank, rank) << text;
  }
}

// OK with nothing touched must hand the shown record and common values back as they came in.
TEST(RankOptDlg, ProcAndMinMaxTypePassThrough) {
  Shown<TRankOptDlg, tag_RANKPRM> s(OptCommon(2, 25, 4), tag_RANKPRM{1, 9, 2});
  QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
  s.Read();
  EXPECT_EQ(s.record.Proc, 2);
  EXPECT_EQ(s.record.Type, 1);
  EXPECT_EQ(s.record.Rank, 9);
  EXPECT_EQ(s.common.BorderMethod, 4);
  EXPECT_EQ(s.common.WinSize, 2);
}

// Only proc 0 leaves MixRadioG enabled, yet both procs preview with Combine 1 and type 2. The
// border button clicked just before is already read by the preview.
TEST(EdgeOptDlg, SingleKernelOperatorsCannotCombine) {
  for (int proc : {0, 1}) {
    Shown<TEdgeOptDlg, tag_EDGEPRM> s(OptCommon(1, 25, 1), tag_EDGEPRM{2, 1, proc});
    EXPECT_EQ(s.dlg.MixRadioG->isEnabled(), proc == 0);
    EXPECT_EQ(s.dlg.windowTitle(), QStringLiteral("輪郭抽出オプション"));
    s.dlg.OuterRadioG->Button(4)->click();
    QTest::mouseClick(s.dlg.Button2, Qt::LeftButton);
    ASSERT_EQ(s.previewed.size(), 1u);
    EXPECT_EQ(s.previewed[0].Combine, 1);
    EXPECT_EQ(s.previewed[0].Type, 2);
    EXPECT_EQ(s.common.BorderMethod, 4);
  }
}

// Five stored border methods map onto four shown items. Methods 2 and 3 share item 2, which hands
// back 3, so a stored 2 returns as 3 while the others return as stored.
TEST(MorphOptDlg, BorderItemsMapToMethods) {
  // Stored method -> item shown -> method handed out.
  const int cases[][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 3}, {3, 2, 3}, {4, 3, 4}};
  for (const auto& c : cases) {
    Shown<TMorphOptDlg, tag_MORPHPRM> s(OptCommon(7, 1, c[0]), tag_MORPHPRM{3, 1, 1, 0xA5});
    EXPECT_EQ(s.dlg.OuterRadioG->ItemIndex(), c[1]);
    QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
    s.Read();
    EXPECT_EQ(s.common.BorderMethod, c[2]) << "stored " << c[0];
    EXPECT_EQ(s.common.WinSize, 3);
  }
  // A default record is enough to check that item 2's caption is the value 255.
  Shown<TMorphOptDlg, tag_MORPHPRM> s(OptCommon(), tag_MORPHPRM{});
  EXPECT_EQ(s.dlg.OuterRadioG->Button(2)->text(), QStringLiteral("255"));
}

// Neighbor 0x81 ticks boxes 0 and 7. The first Read after ticking box 1 still gives 0x81. Only
// after ProcRadioG's button 1 does a Read give 0x83, with Expand 1.
TEST(MorphOptDlg, NeighboursAreTakenAtTheNextRead) {
  Shown<TMorphOptDlg, tag_MORPHPRM> s(OptCommon(1, 1, 0), tag_MORPHPRM{3, 0, 0, 0x81});
  for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(s.dlg.NeighborCheckBox[bit]->isChecked(), bit == 0 || bit == 7);
  s.dlg.NeighborCheckBox[1]->click();
  s.Read();
  EXPECT_EQ(s.record.Neighbor, 0x81);
  s.dlg.ProcRadioG->Button(1)->click();
  s.Read();
  EXPECT_EQ(s.record.Neighbor, 0x83);
  EXPECT_EQ(s.record.Expand, 1);
  // Combination button 1 reaches the preview as And 1, with type 3 kept.
  s.dlg.CombinationRadioG->Button(1)->click();
  QTest::mouseClick(s.dlg.Button2, Qt::LeftButton);
  ASSERT_EQ(s.previewed.size(), 1u);
  EXPECT_EQ(s.previewed[0].And, 1);
  EXPECT_EQ(s.previewed[0].Type, 3);
}

}  // namespace
