// The option dialogs on the document's road: OK runs the operation with the
// values the dialog shows (compared with the wrapper called directly, on
// the same source), Cancel after previews leaves the image and the stored
// parameters as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "dialog_road.h"
#include "mvdialogs/avedlg.h"
#include "mvdialogs/chmixerdlg.h"
#include "mvdialogs/edgedlg.h"
#include "mvdialogs/monodlg.h"
#include "mvdialogs/morphdlg.h"
#include "mvdialogs/optdlgfactory.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/rankdlg.h"
#include "mvradiogroup/radiogroup.h"
#include "mvwrappers/wrappers.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace {

using mvtest::DialogRoad;

TEST_F(DialogRoad, SmoothingOkRunsWithTheShownValues) {
  Load(8, 23, 17);
  // Copied before the run, because the operation changes the document's current image and the
  // expected result must start from the same pixels.
  const CMovraImg src = *doc->Current()->GetMain();
  // Run returns 0 when the dialog ends through OK; the cancel test below expects 998 instead.
  ASSERT_EQ(Run<TAveOptDlg>(11,
                            [](TAveOptDlg& d) {
                              // Index 1 is the second size item, and the stored WinSize is the
                              // index plus one, so 2.
                              d.SizeComboBox->setCurrentIndex(1);
                              d.WeightRadioG->Button(1)->click();
                              d.SigmaEdit->setText(QStringLiteral("1.25"));
                              // In this dialog button 4 stores BorderMethod 4; the morphology case
                              // below shows that a button's index and its stored value can differ.
                              d.OuterRadioG->Button(4)->click();
                              d.PostProcFrame1->LinearCheckBox->setChecked(true);
                              d.PostProcFrame1->GainEdit->setText(QStringLiteral("0.5"));
                              d.PostProcFrame1->OffsetEdit->setText(QStringLiteral("10"));
                              d.OKBtn->click();
                            }),
            0);
  tag_OPTCOMMON common = prm.FuncCommon[11];
  EXPECT_EQ(common.WinSize, 2);
  EXPECT_EQ(common.BorderMethod, 4);
  EXPECT_EQ(common.Used, 1);
  EXPECT_EQ(prm.Ave.Type, 1);
  EXPECT_EQ(prm.Ave.Sigma, 1.25);
  // Built from zero rather than copied from prm, so the expected image rests on the values set in
  // the dialog above plus ClipMax 255, not on whatever else the stored record holds.
  tag_OPTCOMMON want{};
  want.WinSize = 2;
  want.BorderMethod = 4;
  want.PostProc.DoLinear = 1;
  want.PostProc.Gain = 0.5;
  want.PostProc.Offset = 10;
  want.PostProc.ClipMax = 255;
  // Type 1 and sigma 1.25 match the weight button and the sigma text chosen above; the middle
  // field stays 0.
  const tag_AVEPRM ave{1, 0, 1.25};
  EXPECT_EQ(CurrentSamples(), Expected(src, [&](CMovraImg& d, const CMovraImg& s) { return FnSmooth(&d, &s, &want, &ave); }));
  // One OK makes exactly one undoable step.
  EXPECT_EQ(doc->UndoCount(), 1u);
}

// Each function's dialog result is compared with its wrapper run directly on a copy of the same
// source; the direct lambdas read prm, so they see the dialog's values only because the loop calls
// them after run.
TEST_F(DialogRoad, RankEdgeMorphMonoAndMixerOkMatchTheirWrappers) {
  // funcId indexes prm.FuncCommon; type is the first argument handed to Load.
  struct Case {
    int funcId;
    int type;
    std::function<int()> run;  // through the dialog
    std::function<int(CMovraImg&, const CMovraImg&)> direct;
  };
  const Case cases[] = {
      {14, 8,
       [this] {
         return Run<TRankOptDlg>(14, [](TRankOptDlg& d) {
           EXPECT_EQ(d.windowTitle(), QStringLiteral("中間値フィルタ オプション"));
           d.SizeComboBox->setCurrentIndex(1);
           d.OuterRadioG->Button(3)->click();
           d.OKBtn->click();
         });
       },
       [this](CMovraImg& d, const CMovraImg& s) {
         tag_OPTCOMMON c = prm.FuncCommon[14];
         EXPECT_EQ(c.WinSize, 2);
         // Index 1 gives WinSize 2, a 5 × 5 window of 25 values, and the stored rank is their
         // middle one, (25 + 1) / 2 = 13.
         EXPECT_EQ(prm.Rank[2].Rank, 13);
         return FnRankFilter(&d, &s, &c, &prm.Rank[2]);
       }},
      {18, 16,
       [this] {
         return Run<TEdgeOptDlg>(18, [](TEdgeOptDlg& d) {
           EXPECT_EQ(d.windowTitle(), QStringLiteral("ソーベルフィルタ オプション"));
           d.MixRadioG->Button(1)->click();
           d.PostProcFrame1->NormalizeCheckBox->setChecked(true);
           d.OKBtn->click();
         });
       },
       [this](CMovraImg& d, const CMovraImg& s) {
         tag_OPTCOMMON c = prm.FuncCommon[18];
         EXPECT_EQ(c.PostProc.DoNormal, 1);
         // Mix button 1 is stored as Combine 1, just as the ticked normalize box was stored as
         // DoNormal 1.
         EXPECT_EQ(prm.Edge[2].Combine, 1);
         return FnEdge(&d, &s, &c, &prm.Edge[2]);
       }},
      {26, 1,
       [this] {
         return Run<TMorphOptDlg>(26, [](TMorphOptDlg& d) {
           d.ProcRadioG->Button(1)->click();
           d.NeighborCheckBox[0]->setChecked(false);
           d.OuterRadioG->Button(2)->click();
           d.OKBtn->click();
         });
       },
       [this](CMovraImg& d, const CMovraImg& s) {
         tag_OPTCOMMON c = prm.FuncCommon[26];
         // Button 2 of this dialog's border group is stored as BorderMethod 3.
         EXPECT_EQ(c.BorderMethod, 3);
         EXPECT_EQ(prm.Morph[3].Expand, 1);
         // Only the copy changes, so the stored record keeps its own WinSize.
         c.WinSize = 1;  // what the document offers a two-level filter
         return FnMorphology(&d, &s, &c, &prm.Morph[3]);
       }},
      {9, 8,
       [this] {
         return Run<TMonoOptDlg>(9, [](TMonoOptDlg& d) {
           d.DescRadioG->Button(5)->click();
           d.LoEdit->setText(QStringLiteral("200"));
           d.HiEdit->setText(QStringLiteral("40"));
           d.OKBtn->click();
         });
       },
       [this](CMovraImg& d, const CMovraImg& s) {
         // Lo 200 above Hi 40 is stored as typed: the dialog neither swaps nor refuses the pair.
         const tag_MONOPRM want{5, 200, 40};
         // memcmp compares the whole record, so any field the dialog writes beyond these three
         // makes the check fail.
         EXPECT_EQ(std::memcmp(&prm.Mono, &want, sizeof want), 0);
         return FnMonoChrome(&d, &s, &want);
       }},
      {8, 24,
       [this] {
         return Run<TChMixerOptDlg>(8, [](TChMixerOptDlg& d) {
           d.OutImgRadioGroup->Button(0)->click();
           d.Cell[0][0]->setText(QStringLiteral("0.5"));
           d.Cell[0][1]->setText(QStringLiteral("-0.25"));
           d.Cell[0][2]->setText(QStringLiteral("0.75"));
           d.Cell[0][4]->setText(QStringLiteral("3"));
           d.OKBtn->click();
         });
       },
       [this](CMovraImg& d, const CMovraImg& s) {
         // Output button 0 stores one output channel.
         EXPECT_EQ(prm.ChMixer.ChNumOut, 1);
         EXPECT_EQ(prm.ChMixer.Mix[0][1], -0.25);
         // With one output channel, the direct destination is remade at the source's width and
         // height with 8 where Load took 24, replacing the copy of the source the loop passed in.
         EXPECT_EQ(d.CreateTypedEx(s.GetDesc().width, s.GetDesc().height, 8, 0), 0);
         tag_OPTCOMMON c = prm.FuncCommon[8];
         return FnChannelMixer(&d, &s, &c, &prm.ChMixer);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "FuncId " << c.funcId);
    // A fresh document for each case, so neither the image nor the undo list of the previous case
    // carries over.
    NewDocument();
    Load(c.type, 19, 13);
    const CMovraImg src = *doc->Current()->GetMain();
    // The dialog runs first because the direct lambda reads the records this run stored.
    ASSERT_EQ(c.run(), 0);
    EXPECT_EQ(prm.FuncCommon[c.funcId].Used, 1);
    // The destination starts as a copy of src; the mixer case replaces it with a new image.
    CMovraImg want = src;
    ASSERT_EQ(c.direct(want, src), 0);
    EXPECT_EQ(CurrentSamples(), mvtest::SamplesOf(want));
    // No message box was raised by any OK.
    EXPECT_TRUE(boxes.texts().empty());
  }
}

TEST_F(DialogRoad, CancelAfterTwoPreviewsRestoresTheImageAndStoresNothing) {
  Load(8, 21, 15);
  // Writing once beforehand gives the file a baseline, so the file comparison at the end can
  // differ only through what the dialog stored.
  ASSERT_EQ(prm.WriteAll(), 0);
  const std::string iniBefore = mvtest::ReadText(prm.IniPath);
  const auto before = CurrentSamples();
  const tag_OPTCOMMON commonBefore = prm.FuncCommon[9];
  const tag_MONOPRM monoBefore = prm.Mono;
  // 998 is what Run returns when the dialog ends through Cancel.
  ASSERT_EQ(Run<TMonoOptDlg>(9,
                             [&](TMonoOptDlg& d) {
                               // Auto-preview already ran once on showing.
                               d.LoTrackBar->setValue(30);
                               // The trackbar alone already changed the image, so the restore
                               // checked below undoes a real preview.
                               EXPECT_NE(CurrentSamples(), before);
                               d.LoEdit->setText(QStringLiteral("90"));
                               // A second preview, taken from the edit's value, before Cancel.
                               d.LoButton->click();
                               d.CancelBtn->click();
                             }),
            998);
  // Cancel brings back the pixels from before the dialog and leaves no undo step.
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(doc->UndoCount(), 0u);
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(std::memcmp(&prm.FuncCommon[9], &commonBefore, sizeof commonBefore), 0);
  EXPECT_EQ(std::memcmp(&prm.Mono, &monoBefore, sizeof monoBefore), 0);
  // Writing again must give the same text, so Cancel stored nothing that reaches the file.
  ASSERT_EQ(prm.WriteAll(), 0);
  EXPECT_EQ(mvtest::ReadText(prm.IniPath), iniBefore);
}

TEST_F(DialogRoad, OkStoresTheValuesInTheParameterIni) {
  Load(8, 21, 15);
  ASSERT_EQ(Run<TAveOptDlg>(11,
                            [](TAveOptDlg& d) {
                              d.WeightRadioG->Button(1)->click();
                              d.SigmaEdit->setText(QStringLiteral("0.5"));
                              d.PostProcFrame1->GainEdit->setText(QStringLiteral("2.5"));
                              d.OKBtn->click();
                            }),
            0);
  // OK only updates prm; WriteAll is what puts the values into the file read back here.
  ASSERT_EQ(prm.WriteAll(), 0);
  const std::string ini = mvtest::ReadText(prm.IniPath);
  EXPECT_NE(ini.find("Sigma=0.5"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Gain=2.5"), std::string::npos) << ini;
}

}  // namespace
