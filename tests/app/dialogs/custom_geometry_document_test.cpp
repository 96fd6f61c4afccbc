// The custom-kernel and geometry dialogs on the document's road: OK runs
// the operation with exactly the records the dialog shows (compared with the
// wrapper called directly on the same source); refused values keep the
// dialog open and the image untouched; sizes no image can have are refused
// with the document's message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <cstring>

#include "dialog_road.h"
#include "mvdialogs/affinedlg.h"
#include "mvdialogs/coorddlg.h"
#include "mvdialogs/customdlg.h"
#include "mvdialogs/deinterlacedlg.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/recanvasdlg.h"
#include "mvplatform/memblock.h"
#include "mvradiogroup/radiogroup.h"
#include "mvwrappers/wrappers.h"

namespace {

using mvtest::DialogRoad;

// This is the exact message text for refused parameter values. Its code, -101, is also what Run
// returns when OK is refused in the test of sizes no image can have.
const std::string kBadParameter = "パラメータが正しくありません。(-101)";

// The current image as it must stay after a refused run.
struct Untouched {
  // The samples and the raw image descriptor of the current image. The descriptor is compared byte
  // for byte.
  std::vector<uint16_t> samples;
  tag_IMAGEDESC desc;
};

// GeometryRoad adds a before-and-after check to DialogRoad. ExpectUntouched also requires an empty
// undo history, so a refused run must not even record an undo step.
class GeometryRoad : public DialogRoad {
 protected:
  Untouched Snapshot() const { return {CurrentSamples(), doc->Current()->GetMain()->GetDesc()}; }
  void ExpectUntouched(const Untouched& before) const {
    EXPECT_EQ(CurrentSamples(), before.samples);
    EXPECT_EQ(std::memcmp(&doc->Current()->GetMain()->GetDesc(), &before.desc, sizeof before.desc), 0);
    EXPECT_EQ(doc->UndoCount(), 0u);
  }
};

TEST_F(GeometryRoad, CustomKernelOkRunsWithTheKernelAndGainAsShown) {
  Load(8, 23, 17);
  // The source is copied before the run, so the expected image is computed from the same input the
  // document used.
  const CMovraImg src = *doc->Current()->GetMain();
  // want starts as the stored record. Only the fields the dialog is expected to change are
  // overwritten below.
  tag_OPTCOMMON want = prm.FuncCommon[27];
  ASSERT_EQ(Run<TCustomOptDlg>(27,
                               [](TCustomOptDlg& d) {
                                 // setCurrentIndex does not emit activated, so the test emits it
                                 // to make the dialog switch its grid to index 1, a 5 x 5 kernel
                                 // of half size 2.
                                 d.SizeComboBox->setCurrentIndex(1);
                                 emit d.SizeComboBox->activated(1);
                                 d.FillEdit->setText(QStringLiteral("1"));
                                 // Filling with 1 sets all 25 shown cells, so the gain chosen next
                                 // is 1/25.
                                 d.FillButton->click();
                                 d.OuterRadioG->Button(2)->click();
                                 d.AutoCorrectRadioG->Button(1)->click();  // gain 1/25
                                 // Item (2, 2) is the centre, packed index 12, and item (0, 4) is
                                 // packed index 4. The sum becomes 25 + 4 - 3.5 = 25.5.
                                 d.OprGrid->item(2, 2)->setText(QStringLiteral("5"));
                                 d.OprGrid->item(0, 4)->setText(QStringLiteral("-2.5"));
                                 d.OKBtn->click();
                               }),
            0);
  EXPECT_TRUE(boxes.texts().empty());
  want.WinSize = 2;
  want.MaxWinSize = 7;  // offered for a 23 x 17 image
  // Outer button 2 is stored as BorderMethod 2 by this dialog.
  want.BorderMethod = 2;
  want.PostProc.DoLinear = 1;
  want.PostProc.Gain = 1.0 / 25;  // OK corrects nothing: the kernel now sums to 25.5
  // The dialog's OK sets Used to 1 in the stored record.
  want.Used = 1;
  EXPECT_EQ(std::memcmp(&prm.FuncCommon[27], &want, sizeof want), 0);
  tag_CUSTOMPRM kernel;
  // Packed row by row, index = row * 5 + column: 25 ones, with 5 at the centre (12) and -2.5 at
  // row 0, column 4 (4).
  for (int k = 0; k < 25; ++k) kernel.Kernel[k] = 1;
  kernel.Kernel[12] = 5;
  kernel.Kernel[4] = -2.5;
  EXPECT_EQ(std::memcmp(prm.Custom.Kernel, kernel.Kernel, sizeof kernel.Kernel), 0);
  EXPECT_EQ(prm.Custom.AutoCorrect, 1);
  EXPECT_EQ(prm.Custom.FillValue, 1);
  // Expected runs FnCustomFilter on a copy of src with the same two records. The document's image
  // must match it sample for sample.
  EXPECT_EQ(CurrentSamples(),
            Expected(src, [&](CMovraImg& d, const CMovraImg& s) { return FnCustomFilter(&d, &s, &want, &kernel); }));
}

TEST_F(GeometryRoad, CanvasResizeOkMatchesItsWrapper) {
  Load(8, 21, 15);
  const CMovraImg src = *doc->Current()->GetMain();
  ASSERT_EQ(Run<TReCanvasOptDlg>(28,
                                 [](TReCanvasOptDlg& d) {
                                   d.WidthEdit->setText(QStringLiteral("30"));
                                   d.HeightEdit->clear();  // keeps the image's height
                                   // Background button 2 becomes the last field of the stored
                                   // record.
                                   d.BackGroundRadioG->Button(2)->click();
                                   d.OKBtn->click();
                                 }),
            0);
  // The record holds the old size 21 x 15, the new size 30 x 15 (the emptied height kept at 15),
  // two zero fields and background 2.
  const tag_RECANVASPRM want{21, 15, 30, 15, 0, 0, 2};
  EXPECT_EQ(std::memcmp(&prm.ReCanvas, &want, sizeof want), 0);
  CMovraImg expected;
  ASSERT_EQ(expected.CreateTypedEx(30, 15, 8, 0), 0);
  ASSERT_EQ(FnReCanvas(&expected, &src, &want), 0);
  EXPECT_EQ(CurrentSamples(), mvtest::SamplesOf(expected));
  // A successful run leaves exactly one undo step.
  EXPECT_EQ(doc->UndoCount(), 1u);
}

TEST_F(GeometryRoad, CanvasSizesNoImageCanHaveAreRefusedWithAMessage) {
  struct Case {
    const char* width;
    const char* height;
    std::string message;
  } cases[] = {
      {"0", "15", kBadParameter},
      {"99999999999", "15", kBadParameter},  // beyond 32 bits
      {"70000", "70000", kBadParameter},     // beyond what an image holds
      {"400", "300", "メモリ容量が不足しています。(-201)"},  // allocation fails below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Each case starts a new document, so the undo count and stored records begin afresh.
    NewDocument();
    Load(8, 21, 15);
    const Untouched before = Snapshot();
    const tag_RECANVASPRM stored = prm.ReCanvas;
    // For the memory case only, the hook fails any allocation of 120000 bytes or more. A 400 x 300
    // canvas, 120000 samples, reaches that size.
    if (c.message != kBadParameter) MemSetFailHook([](size_t bytes) { return bytes >= 120000 ? 1 : 0; });
    const int rc = Run<TReCanvasOptDlg>(28, [&](TReCanvasOptDlg& d) {
      d.WidthEdit->setText(QString::fromLatin1(c.width));
      d.HeightEdit->setText(QString::fromLatin1(c.height));
      d.OKBtn->click();
    });
    // The hook is cleared before the expectations, so a failed expectation cannot leave it set for
    // the next case.
    MemSetFailHook(nullptr);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
    ExpectUntouched(before);
    // Refused values are not written back to the stored record.
    EXPECT_EQ(std::memcmp(&prm.ReCanvas, &stored, sizeof stored), 0);
  }
}

TEST_F(GeometryRoad, DeInterlaceEvenFieldMatchesItsWrapper) {
  Load(24, 20, 14);
  const CMovraImg src = *doc->Current()->GetMain();
  ASSERT_EQ(Run<TDeInterlaceOptDlg>(29,
                                    [](TDeInterlaceOptDlg& d) {
                                      d.FieldRadioG->Button(1)->click();
                                      d.OKBtn->click();
                                    }),
            0);
  // Field button 1 gives the record {1, 0}.
  const tag_DEINTERPRM want{1, 0};
  EXPECT_EQ(std::memcmp(&prm.DeInterlace, &want, sizeof want), 0);
  CMovraImg expected;
  // Deinterlacing halves the 14 rows to 7 and keeps the width of 20.
  ASSERT_EQ(expected.CreateTypedEx(20, 7, 8, 3), 0);
  ASSERT_EQ(FnDeInterlace(&expected, &src, &want), 0);
  EXPECT_EQ(CurrentSamples(), mvtest::SamplesOf(expected));
}

TEST_F(GeometryRoad, CoordinateModesOkMatchTheAffineWrapper) {
  // funcId 30 to 33 select the dialog's Mode 0 to 3 and the record Affine[funcId - 30]. Each case
  // gives the typed X and Y values and the matrix they must produce.
  struct Case {
    int funcId;
    const char* x;
    const char* y;
    double xx, xy, yx, yy;
  } cases[] = {
      {30, "1.5", "-0.75", 1.5, 0, 0, -0.75},
      {31, "90", "", std::cos(M_PI / 2), -1, 1, std::cos(M_PI / 2)},
      {32, "30", "", 1, std::tan(30 * M_PI / 180), 0, 1},
      {33, "-20", "", 1, 0, std::tan(-20 * M_PI / 180), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.funcId);
    NewDocument();
    Load(16, 19, 13);
    const CMovraImg src = *doc->Current()->GetMain();
    ASSERT_EQ(Run<TCoordinateOptDlg>(c.funcId,
                                     [&](TCoordinateOptDlg& d) {
                                       EXPECT_EQ(d.Mode(), c.funcId - 30);
                                       d.XValueEdit->setText(QString::fromLatin1(c.x));
                                       d.YValueEdit->setText(QString::fromLatin1(c.y));
                                       d.CheckBox1->click();  // AutoSize off: the image keeps its size
                                       d.XOrgEdit->setText(QStringLiteral("9"));
                                       d.YOrgEdit->setText(QStringLiteral("6"));
                                       d.XOffsetEdit->setText(QStringLiteral("8.5"));
                                       d.YOffsetEdit->setText(QStringLiteral("6.5"));
                                       // Interpolation 1, and outer button 2, which this dialog
                                       // stores as BorderMethod 3, unlike the custom dialog's 2.
                                       d.RadioGroup2->Button(1)->click();
                                       d.OuterRadioG->Button(2)->click();
                                       d.OKBtn->click();
                                     }),
              0);
    EXPECT_TRUE(boxes.texts().empty());
    const tag_AFFINEPRM& r = prm.Affine[c.funcId - 30];
    const tag_OPTCOMMON& common = prm.FuncCommon[c.funcId];
    EXPECT_NEAR(r.XX, c.xx, 1e-15);
    EXPECT_NEAR(r.XY, c.xy, 1e-15);
    EXPECT_NEAR(r.YX, c.yx, 1e-15);
    EXPECT_NEAR(r.YY, c.yy, 1e-15);
    EXPECT_EQ(r.OrgX, 9);
    EXPECT_EQ(r.OffsetY, 6.5);
    EXPECT_EQ(r.AutoSize, 0);
    EXPECT_EQ(r.Interpolation, 1);
    EXPECT_EQ(common.BorderMethod, 3);
    tag_AFFINEPRM want = r;
    EXPECT_EQ(CurrentSamples(),
              Expected(src, [&](CMovraImg& d, const CMovraImg& s) { return FnAffine(&d, &s, &common, &want); }));
  }
}

TEST_F(GeometryRoad, RotationWithAutoSizeTurnsTheCanvas) {
  // AutoSize is left as stored (on), so a 90-degree turn of 19 x 13 must give a 13 x 19 canvas.
  Load(8, 19, 13);
  ASSERT_EQ(Run<TCoordinateOptDlg>(31,
                                   [](TCoordinateOptDlg& d) {
                                     d.XValueEdit->setText(QStringLiteral("90"));
                                     d.OKBtn->click();
                                   }),
            0);
  EXPECT_EQ(doc->Current()->GetMain()->GetDesc().width, 13);
  EXPECT_EQ(doc->Current()->GetMain()->GetDesc().height, 19);
}

TEST_F(GeometryRoad, ARefusedAffineDialogStaysOpenAndTheImageIsUntouched) {
  Load(8, 21, 15);
  const Untouched before = Snapshot();
  const tag_AFFINEPRM stored = prm.Affine[4];
  const tag_OPTCOMMON storedCommon = prm.FuncCommon[34];
  // The message expected when the matrix's determinant is 0.
  const std::string singular = "変換行列の値が不正です。Cxx×Cyy＝Cxy×Cyxは0になってはいけません。";
  ASSERT_EQ(Run<TAffineOptDlg>(34,
                               [&](TAffineOptDlg& d) {
                                 // With 1, 2, 2, 4, the determinant is 1 x 4 - 2 x 2 = 0. The
                                 // preview button and OK each refuse it with one box, so the same
                                 // text appears twice.
                                 d.C00Edit->setText(QStringLiteral("1"));
                                 d.C10Edit->setText(QStringLiteral("2"));
                                 d.C01Edit->setText(QStringLiteral("2"));
                                 d.C11Edit->setText(QStringLiteral("4"));
                                 d.Button2->click();
                                 d.OKBtn->click();
                                 // A refused OK leaves the dialog modal and visible, so Cancel is
                                 // needed to close it.
                                 EXPECT_EQ(QApplication::activeModalWidget(), &d) << "still open";
                                 EXPECT_TRUE(d.isVisible());
                                 EXPECT_EQ(boxes.texts(), (std::vector<std::string>{singular, singular}));
                                 EXPECT_EQ(CurrentSamples(), before.samples) << "no preview ran";
                                 d.CancelBtn->click();
                               }),
            998);
  ExpectUntouched(before);
  EXPECT_EQ(std::memcmp(&prm.Affine[4], &stored, sizeof stored), 0);
  EXPECT_EQ(std::memcmp(&prm.FuncCommon[34], &storedCommon, sizeof storedCommon), 0);
}

TEST_F(GeometryRoad, AffineOkAfterARefusalRunsTheCorrectedMatrix) {
  Load(8, 17, 17);
  const CMovraImg src = *doc->Current()->GetMain();
  ASSERT_EQ(Run<TAffineOptDlg>(34,
                               [](TAffineOptDlg& d) {
                                 d.C00Edit->setText(QStringLiteral("0"));
                                 d.C11Edit->setText(QStringLiteral("0"));
                                 // A diagonal of zeros with zero off-diagonals has determinant 0,
                                 // which produces the one box counted below.
                                 d.OKBtn->click();  // refused: determinant 0
                                 d.C10Edit->setText(QStringLiteral("1"));
                                 d.C01Edit->setText(QStringLiteral("1"));
                                 // Clicking the check box turns AutoSize off, as r.AutoSize
                                 // confirms. The swap matrix then has determinant -1 and is
                                 // accepted.
                                 d.CheckBox1->click();
                                 d.C20Edit->setText(QStringLiteral("8"));
                                 d.C21Edit->setText(QStringLiteral("8"));
                                 d.C30Edit->setText(QStringLiteral("8"));
                                 d.C31Edit->setText(QStringLiteral("8"));
                                 d.OKBtn->click();
                               }),
            0);
  EXPECT_EQ(boxes.texts().size(), 1u);
  const tag_AFFINEPRM& r = prm.Affine[4];
  EXPECT_EQ(r.XX, 0);
  EXPECT_EQ(r.XY, 1);
  EXPECT_EQ(r.YX, 1);
  EXPECT_EQ(r.YY, 0);
  EXPECT_EQ(r.AutoSize, 0);
  const tag_OPTCOMMON common = prm.FuncCommon[34];
  EXPECT_EQ(CurrentSamples(),
            Expected(src, [&](CMovraImg& d, const CMovraImg& s) { return FnAffine(&d, &s, &common, &r); }));
}

TEST_F(GeometryRoad, OutputSizesNoImageCanHaveAreRefusedBeforeTheImageIsTouched) {
  struct Case {
    int funcId;
    const char* first;  // the resize factors, or the matrix's diagonal
    const char* second;
  } cases[] = {{30, "1000000000", "1"},  // wider than 32 bits
               {30, "100000", "100000"},  // more bytes than an image holds
               {34, "1000000000000", "0.000000000001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    NewDocument();
    Load(8, 21, 15);
    const Untouched before = Snapshot();
    // Both dialog types have CheckBox1, Button2 and OKBtn, so one generic lambda drives them. The
    // preview is refused first with one box and no change to the image, then OK adds the second
    // box.
    auto drive = [&](auto& d, QLineEdit* first, QLineEdit* second) {
      first->setText(QString::fromLatin1(c.first));
      second->setText(QString::fromLatin1(c.second));
      EXPECT_TRUE(d.CheckBox1->isChecked()) << "AutoSize, as stored";
      d.Button2->click();
      EXPECT_EQ(boxes.texts(), std::vector<std::string>{kBadParameter}) << "the preview is refused";
      EXPECT_EQ(CurrentSamples(), before.samples);
      d.OKBtn->click();
    };
    const int rc = c.funcId == 30 ? Run<TCoordinateOptDlg>(30,
                                                           [&](TCoordinateOptDlg& d) {
                                                             drive(d, d.XValueEdit, d.YValueEdit);
                                                           })
                                  : Run<TAffineOptDlg>(34, [&](TAffineOptDlg& d) {
                                      drive(d, d.C00Edit, d.C11Edit);
                                    });
    // The refused OK returns the same -101 that the message names.
    EXPECT_EQ(rc, -101);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{kBadParameter, kBadParameter}));
    ExpectUntouched(before);
  }
}

}  // namespace
