// The geometry dialogs: what they show by mode, what they read, and the
// refusals that keep the coordinate and affine dialogs open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <climits>
#include <cstring>

#include "mvdialogs/affinedlg.h"
#include "mvdialogs/coorddlg.h"
#include "mvdialogs/deinterlacedlg.h"
#include "mvdialogs/recanvasdlg.h"
#include "keyboard_reach.h"
#include "mvradiogroup/radiogroup.h"
#include "shown_dialog.h"

namespace {

// Every other field of the common options is zero.
tag_OPTCOMMON Common(int border = 1, int skip = 0) {
  tag_OPTCOMMON c{};
  c.BorderMethod = border;
  c.SkipNextDlg = skip;
  return c;
}

// The off-diagonal entries stay 0 from value-initialisation, so the matrix starts as the identity.
// The centre (4.5, 3.5) and offset (2, -2) are what the tests find in the edits.
tag_AFFINEPRM Affine(double valueX = 1, double valueY = 1) {
  tag_AFFINEPRM r{};
  r.XX = r.YY = 1;
  r.ValueX = valueX;
  r.ValueY = valueY;
  r.OrgX = 4.5, r.OrgY = 3.5, r.OffsetX = 2, r.OffsetY = -2;
  return r;
}

// A dialog over a preview window; Enter presses OK as a person does.
template <typename Dlg, typename Record>
struct Shown : mvtest::ShownDialog<Dlg, Record> {
  using mvtest::ShownDialog<Dlg, Record>::ShownDialog;
  // The window is activated first, so the Return key is handled as it is for a focused dialog.
  void PressEnter() {
    this->dlg.activateWindow();
    QTest::keyClick(&this->dlg, Qt::Key_Return);
  }
  // Counts the previews the base has recorded so far.
  int Previews() const { return static_cast<int>(this->previewed.size()); }
};
using ShownCoord = Shown<TCoordinateOptDlg, tag_AFFINEPRM>;
using ShownAffine = Shown<TAffineOptDlg, tag_AFFINEPRM>;

// The same record is shown in each of the four modes; only the caption, the value labels and
// whether the second value appears change.
TEST(CoordinateOptDlg, TextsFollowTheMode) {
  struct Case {
    int mode;
    const char* caption;
    const char* value;
    const char* x;
    bool second;
  } cases[] = {
      {0, "リサイズ オプション", "倍率", "水平", true},
      {1, "回転 オプション", "角度(°)", "", false},
      {2, "水平スキュー オプション", "角度(°)", "", false},
      {3, "垂直スキュー オプション", "角度(°)", "", false},
  };
  for (const Case& c : cases) {
    ShownCoord s(Common(2), Affine(1.5, 0.25), int32_t{c.mode});
    EXPECT_EQ(s.dlg.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(s.dlg.ValueLabel->text(), QString::fromUtf8(c.value));
    EXPECT_EQ(s.dlg.XValueLabel->text(), QString::fromUtf8(c.x));
    // Only mode 0 has a second value; the angle modes hide its edit and label.
    EXPECT_EQ(s.dlg.YValueEdit->isVisible(), c.second);
    EXPECT_EQ(s.dlg.YValueLabel->isVisible(), c.second);
    EXPECT_EQ(s.dlg.XValueEdit->text(), QStringLiteral("1.5"));
    EXPECT_EQ(s.dlg.XOrgEdit->text(), QStringLiteral("4.5"));
    EXPECT_EQ(s.dlg.YOffsetEdit->text(), QStringLiteral("-2"));
    EXPECT_EQ(s.dlg.OuterRadioG->ItemIndex(), 1) << "blank value 2 is item 1";
    EXPECT_EQ(s.dlg.OuterRadioG->title(), QStringLiteral("空白位置の値(&B)"));
  }
}

// Each case types the values, changes both radio groups, accepts with Enter, and reads back the
// matrix built for the mode.
TEST(CoordinateOptDlg, ReadsTheModesMatrix) {
  struct Case {
    int mode;
    const char* x;
    const char* y;
    double xx, xy, yx, yy, valueY;
  } cases[] = {
      {0, "2", "0.5", 2, 0, 0, 0.5, 0.5},
      {0, "", "", 1, 0, 0, 1, 1},  // unreadable factors are 1
      {1, "-360", "", 1, 0, 0, 1, 7},
      {1, "", "", 1, 0, 0, 1, 7},  // an unreadable angle is 0
      {2, "45", "", 1, 1, 0, 1, 7},
      {3, "-45", "", 1, 0, -1, 1, 7},
  };
  // For the angle modes, ValueY stays at the stored 7 because only resize takes a second value.
  // -360° gives cos 1 and sin 0, which is the identity.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.x);
    ShownCoord s(Common(1), Affine(3, 7), int32_t{c.mode});
    s.dlg.XValueEdit->setText(QString::fromLatin1(c.x));
    s.dlg.YValueEdit->setText(QString::fromLatin1(c.y));
    // Item 2 reads back as BorderMethod 3: a stored value is its item index plus one, as with
    // value 2 shown at item 1.
    s.dlg.OuterRadioG->Button(2)->click();
    s.dlg.RadioGroup2->Button(1)->click();
    s.PressEnter();
    EXPECT_EQ(s.dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(s.boxes.texts().empty());
    s.Read();
    // The tolerance is there because the angle modes go through trigonometry; tan 45° is not
    // exactly 1 in double.
    EXPECT_NEAR(s.record.XX, c.xx, 1e-15);
    EXPECT_NEAR(s.record.XY, c.xy, 1e-15);
    EXPECT_NEAR(s.record.YX, c.yx, 1e-15);
    EXPECT_NEAR(s.record.YY, c.yy, 1e-15);
    EXPECT_EQ(s.record.ValueY, c.valueY);
    EXPECT_EQ(s.record.Interpolation, 1);
    EXPECT_EQ(s.common.BorderMethod, 3);
    // The centre edit was left as shown, so 4.5 comes back.
    EXPECT_EQ(s.record.OrgX, 4.5);
  }
}

TEST(CoordinateOptDlg, RefusalsKeepTheDialogOpenAndTheRecordsAsTheyWere) {
  struct Case {
    int mode;
    const char* text;
    const char* message;
  } cases[] = {
      {0, "0", "倍率0倍は指定できません。"},
      {0, "0.00000000001", "倍率0倍は指定できません。"},
      {1, "360.5", "角度は-360≦θ≦360°の範囲で指定してください。"},
      {2, "90", "角度は-90＜θ＜90°の範囲で指定してください。"},
      {3, "-90", "角度は-90＜θ＜90°の範囲で指定してください。"},
      // Numbers beyond a double: refused, never stored as infinities.
      {0, "1e999", "変換行列の値が不正です。Cxx×Cyy＝Cxy×Cyxは0になってはいけません。"},
      {2, "nan", "変換行列の値が不正です。Cxx×Cyy＝Cxy×Cyxは0になってはいけません。"},
      {0, "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
          "9999999999",
       "変換行列の値が不正です。Cxx×Cyy＝Cxy×Cyxは0になってはいけません。"},
  };
  // Both the preview and OK are refused with the same message, so two box texts are expected. The
  // 310-digit number is larger than any double, just as 1e999 is, and 0.00000000001 (1e-11) counts
  // as a zero scale.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const tag_AFFINEPRM stored = Affine(3, 7);
    ShownCoord s(Common(2), stored, int32_t{c.mode});
    s.dlg.XValueEdit->setText(QString::fromLatin1(c.text));
    // Ticking auto size as well lets the byte compare below show that a refusal stored no box
    // either.
    s.dlg.CheckBox1->click();
    QTest::mouseClick(s.dlg.Button2, Qt::LeftButton);
    EXPECT_EQ(s.owner.previews, 0) << "no preview after a refusal";
    s.PressEnter();
    EXPECT_TRUE(s.dlg.isVisible()) << "OK is refused too";
    EXPECT_EQ(s.boxes.texts(), (std::vector<std::string>{c.message, c.message}));
    EXPECT_EQ(s.dlg.XValueEdit->text(), QString::fromLatin1(c.text)) << "the text stays";
    s.Read();
    // The byte compare covers every field of the record, including AutoSize.
    EXPECT_EQ(std::memcmp(&s.record, &stored, sizeof stored), 0);
    EXPECT_EQ(s.common.BorderMethod, 2);
    // Escape still closes a dialog that has refused, and the result is Rejected.
    QTest::keyClick(&s.dlg, Qt::Key_Escape);
    EXPECT_EQ(s.dlg.result(), QDialog::Rejected);
  }
}

TEST(CoordinateOptDlg, AutoSizeGreysCentreAndOffsetWhichAreStillRead) {
  ShownCoord s(Common(1), Affine(), int32_t{0});
  QLineEdit* place[4] = {s.dlg.XOrgEdit, s.dlg.YOrgEdit, s.dlg.XOffsetEdit, s.dlg.YOffsetEdit};
  for (QLineEdit* e : place) EXPECT_TRUE(e->isEnabled());
  s.dlg.CheckBox1->click();
  for (QLineEdit* e : place) EXPECT_FALSE(e->isEnabled());
  s.Read();
  EXPECT_EQ(s.record.AutoSize, 0) << "the box is taken at the next read";
  s.dlg.XOrgEdit->setText(QStringLiteral("8"));
  s.dlg.YOffsetEdit->setText(QStringLiteral("x"));
  // The preview reads the greyed edits all the same: OrgX 8 is taken from a disabled edit.
  QTest::mouseClick(s.dlg.Button2, Qt::LeftButton);
  ASSERT_EQ(s.Previews(), 1);
  EXPECT_EQ(s.record.AutoSize, 1);
  EXPECT_EQ(s.record.OrgX, 8);
  EXPECT_EQ(s.record.OffsetY, 0) << "no number reads as 0";
}

// C00/C10/C01/C11 hold XX/XY/YX/YY, C20 holds the centre x, and C30/C31 hold the offset. A cleared
// diagonal cell reads as 1 and a cleared off-diagonal cell as 0.
TEST(AffineOptDlg, MatrixEditsAndTheirFallbacks) {
  ShownAffine s(Common(3), Affine(5, 6));
  EXPECT_EQ(s.dlg.windowTitle(), QStringLiteral("アフィン変換　オプション"));
  EXPECT_EQ(s.dlg.C00Edit->text(), QStringLiteral("1"));
  EXPECT_EQ(s.dlg.C20Edit->text(), QStringLiteral("4.5"));
  // Common(3) is shown as item 2.
  EXPECT_EQ(s.dlg.OuterRadioG->ItemIndex(), 2);
  s.dlg.C00Edit->clear();
  s.dlg.C10Edit->clear();
  s.dlg.C01Edit->setText(QStringLiteral("0.5"));
  s.dlg.C11Edit->setText(QStringLiteral("-"));  // no number: 1
  s.dlg.C30Edit->setText(QStringLiteral("12.25"));
  s.PressEnter();
  EXPECT_EQ(s.dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(s.boxes.texts().empty());
  s.Read();
  EXPECT_EQ(s.record.XX, 1);
  EXPECT_EQ(s.record.XY, 0);
  EXPECT_EQ(s.record.YX, 0.5);
  EXPECT_EQ(s.record.YY, 1);
  EXPECT_EQ(s.record.OffsetX, 12.25);
  EXPECT_EQ(s.record.ValueX, 5) << "passed through";
  EXPECT_EQ(s.common.BorderMethod, 3);
}

// 1 × 4 equals 2 × 2, so the determinant is 0 and OK is refused. The swap has determinant -1 and
// is accepted by the preview.
TEST(AffineOptDlg, SingularMatrixIsRefusedAndTheSwapAccepted) {
  ShownAffine s(Common(1), Affine());
  const char* singular[4] = {"1", "2", "2", "4"};
  QLineEdit* cells[4] = {s.dlg.C00Edit, s.dlg.C10Edit, s.dlg.C01Edit, s.dlg.C11Edit};
  for (int i = 0; i < 4; ++i) cells[i]->setText(QString::fromLatin1(singular[i]));
  s.PressEnter();
  EXPECT_TRUE(s.dlg.isVisible());
  EXPECT_EQ(s.boxes.texts(),
            std::vector<std::string>{"変換行列の値が不正です。Cxx×Cyy＝Cxy×Cyxは0になってはいけません。"});
  s.Read();
  // The refused matrix left the record as it was: XY is still 0.
  EXPECT_EQ(s.record.XY, 0);
  const char* swap[4] = {"0", "1", "1", "0"};
  for (int i = 0; i < 4; ++i) cells[i]->setText(QString::fromLatin1(swap[i]));
  QTest::mouseClick(s.dlg.Button2, Qt::LeftButton);
  EXPECT_EQ(s.Previews(), 1);
  EXPECT_EQ(s.record.XX, 0);
  EXPECT_EQ(s.record.XY, 1);
  EXPECT_EQ(s.record.YX, 1);
  EXPECT_EQ(s.record.YY, 0);
}

// Ctrl+A in an edit, then a number: its minus or point goes in though the
// selected value held one.
TEST(AffineOptDlg, ANumberTypedOverTheSelectedOneReplacesIt) {
  ShownAffine s(Common(1), Affine());  // offset y -2, origin x 4.5
  mvtest::Activate(&s.dlg);
  const struct {
    QLineEdit* edit;
    const char* typed;
  } cases[] = {{s.dlg.C31Edit, "-0.75"}, {s.dlg.C20Edit, ".25"}};
  for (const auto& c : cases) {
    c.edit->setFocus(Qt::OtherFocusReason);
    // The text is selected by keyboard, so the edit's key handling sees a selection when the
    // typing replaces it.
    mvtest::SelectAllByKeyboard(c.edit);
    QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.typed));
  }
  s.PressEnter();
  ASSERT_EQ(s.dlg.result(), QDialog::Accepted);
  s.Read();
  EXPECT_EQ(s.record.OffsetY, -0.75);
  EXPECT_EQ(s.record.OrgX, 0.25);
}

// The record holds image width 640, image height 480, new width 800, new height 600, insert
// position (3, -4) and background 1. Common(0, 1) sets the skip flag, which ticks the hide box.
TEST(ReCanvasOptDlg, SizesPositionAndBackground) {
  tag_RECANVASPRM r{640, 480, 800, 600, 3, -4, 1};
  Shown<TReCanvasOptDlg, tag_RECANVASPRM> s(Common(0, 1), r);
  EXPECT_EQ(s.dlg.windowTitle(), QStringLiteral("キャンバスのリサイズ オプション"));
  EXPECT_EQ(s.dlg.WidthEdit->text(), QStringLiteral("800"));
  EXPECT_EQ(s.dlg.YOrgEdit->text(), QStringLiteral("-4"));
  EXPECT_FALSE(s.dlg.XOrgEdit->isEnabled()) << "the insert position cannot be edited";
  EXPECT_FALSE(s.dlg.YOrgEdit->isEnabled());
  EXPECT_EQ(s.dlg.BackGroundRadioG->ItemIndex(), 1);
  EXPECT_EQ(s.dlg.findChild<QPushButton*>(QStringLiteral("Button2")), nullptr) << "no preview";
  EXPECT_TRUE(s.dlg.HideDlgCheck->isChecked());
  // The edit rejects both the minus sign and the letter.
  QTest::keyClicks(s.dlg.WidthEdit, QStringLiteral("-x"));
  EXPECT_EQ(s.dlg.WidthEdit->text(), QStringLiteral("800")) << "digits only";
  s.dlg.WidthEdit->clear();
  s.dlg.BackGroundRadioG->Button(2)->click();
  s.PressEnter();
  s.Read();
  EXPECT_EQ(s.record.NewWidth, 640) << "an emptied width keeps the image's";
  EXPECT_EQ(s.record.NewHeight, 600);
  EXPECT_EQ(s.record.OrgX, 3);
  EXPECT_EQ(s.record.OrgY, -4);
  EXPECT_EQ(s.record.BkLevel, 2);
  EXPECT_EQ(s.common.SkipNextDlg, 1);
}

// 2147483648 is INT32_MAX + 1 and is stored as 2147483647, as is any longer number; 0 is stored as
// 0.
TEST(ReCanvasOptDlg, SizesBeyond32BitsReachTheDocumentAsNoImageSize) {
  const std::pair<const char*, int32_t> cases[] = {
      {"0", 0}, {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"99999999999999999999999", INT32_MAX}};
  for (auto [text, size] : cases) {
    Shown<TReCanvasOptDlg, tag_RECANVASPRM> s(Common(0), tag_RECANVASPRM{640, 480, 640, 480, 0, 0, 0});
    s.dlg.HeightEdit->setText(QString::fromLatin1(text));
    // OK is clicked with the mouse here rather than by Enter.
    QTest::mouseClick(s.dlg.OKBtn, Qt::LeftButton);
    s.Read();
    EXPECT_EQ(s.record.NewHeight, size) << text;
  }
}

// A title bar shows its caption beside the window icon and three buttons:
// the narrow geometry dialogs are at least that wide, in the desktop's bold
// font, whatever their controls need.
int CaptionNeeds(const QString& caption) {
  // For example, a caption 100 px wide needs 100 + 72 for three 24 px buttons + 16 = 188 px.
  QFont bold = QApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(caption) + 3 * 24 + 16;
}

TEST(GeometryDialogs, AreAsWideAsTheirCaptions) {
  Shown<TReCanvasOptDlg, tag_RECANVASPRM> canvas(Common(0), tag_RECANVASPRM{640, 480, 640, 480, 0, 0, 0});
  Shown<TDeInterlaceOptDlg, tag_DEINTERPRM> deinterlace(Common(0), tag_DEINTERPRM{0, 0});
  Shown<TAffineOptDlg, tag_AFFINEPRM> affine(Common(), Affine());
  const QDialog* dialogs[] = {&canvas.dlg, &deinterlace.dlg, &affine.dlg};
  for (const QDialog* d : dialogs)
    EXPECT_GE(d->width(), CaptionNeeds(d->windowTitle())) << d->windowTitle().toStdString();
  // The coordinate dialog's caption changes with its mode, so all four modes are measured.
  for (int mode = 0; mode < 4; ++mode) {
    ShownCoord coord(Common(), Affine(), int32_t{mode});
    EXPECT_GE(coord.dlg.width(), CaptionNeeds(coord.dlg.windowTitle())) << mode;
  }
}

TEST(DeInterlaceOptDlg, FieldAndMethod) {
  Shown<TDeInterlaceOptDlg, tag_DEINTERPRM> s(Common(0), tag_DEINTERPRM{0, 0});
  EXPECT_EQ(s.dlg.windowTitle(), QStringLiteral("インタレース解除 オプション"));
  EXPECT_EQ(s.dlg.FieldRadioG->ItemIndex(), 0);
  EXPECT_EQ(s.dlg.MethodRadioG->Button(0)->text(), QStringLiteral("間引く"));
  // Field item 1 reads back as Even 1.
  s.dlg.FieldRadioG->Button(1)->click();
  s.PressEnter();
  s.Read();
  EXPECT_EQ(s.record.Even, 1);
  EXPECT_EQ(s.record.Method, 0);
  // A stored method without an item shows the only item and reads as 0.
  Shown<TDeInterlaceOptDlg, tag_DEINTERPRM> t(Common(0), tag_DEINTERPRM{5, 1});
  EXPECT_EQ(t.dlg.FieldRadioG->ItemIndex(), 1);
  EXPECT_EQ(t.dlg.MethodRadioG->ItemIndex(), 0);
}

}  // namespace
