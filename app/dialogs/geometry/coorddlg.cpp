// TCoordinateOptDlg.
#include "mvdialogs/coorddlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "geomtext.h"
#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/textconv.h"

using mvdlg::Named;

namespace {
// These are the texts one mode puts on the dialog: title, value label, and the labels of the
// horizontal and vertical value edits.
struct ModeTexts {
  const char* caption;
  const char* value;
  const char* x;
  const char* y;
};
// The array is indexed by mode_: 0 resize, 1 rotation, 2 horizontal skew, 3 vertical skew. Only
// resize takes two values, so only it labels them.
const ModeTexts kModeTexts[4] = {
    {"リサイズ オプション", "倍率", "水平", "垂直"},
    {"回転 オプション", "角度(°)", "", ""},
    {"水平スキュー オプション", "角度(°)", "", ""},
    {"垂直スキュー オプション", "角度(°)", "", ""},
};
}  // namespace

// The caption is empty because FormShow sets the title from the mode.
TCoordinateOptDlg::TCoordinateOptDlg(HWINDOW owner) : TAffineBaseDlg(owner, QString()) {
  setObjectName(QStringLiteral("CoordinateOptDlg"));
  GroupBox1 = Named(new QGroupBox(QStringLiteral("変換(&T)")), "GroupBox1");
  ValueLabel = Named(new QLabel, "ValueLabel");
  XValueLabel = Named(new QLabel, "XValueLabel");
  // Edits take their checkers in creation order: value X, value Y, origin X, offset X, origin Y,
  // offset Y.
  XValueEdit = MakeEdit("XValueEdit");
  YValueLabel = Named(new QLabel, "YValueLabel");
  YValueEdit = MakeEdit("YValueEdit");
  Label2 = Named(new QLabel(QStringLiteral("中心")), "Label2");
  Label1 = Named(new QLabel(QStringLiteral("移動量")), "Label1");
  Label5 = Named(new QLabel(QStringLiteral("水平")), "Label5");
  Label6 = Named(new QLabel(QStringLiteral("垂直")), "Label6");
  XOrgEdit = MakeEdit("XOrgEdit");
  XOffsetEdit = MakeEdit("XOffsetEdit");
  YOrgEdit = MakeEdit("YOrgEdit");
  YOffsetEdit = MakeEdit("YOffsetEdit");
  // The box's sentence continues in Label3 beside it.
  CheckBox1->setText(QStringLiteral("キャンバスのサイズを"));
  Label3 = Named(new QLabel(QStringLiteral("変換後の画像サイズに合わせる")), "Label3");
  // The origins form the first column of the placement grid and the offsets the second.
  SetPlaceEdits(XOrgEdit, YOrgEdit, XOffsetEdit, YOffsetEdit);

  auto* values = new QHBoxLayout;
  values->addWidget(ValueLabel);
  values->addWidget(XValueLabel);
  values->addWidget(XValueEdit);
  values->addWidget(YValueLabel);
  values->addWidget(YValueEdit);
  values->addStretch();
  // Centre and offset in columns, horizontal and vertical in rows.
  auto* place = new QGridLayout;
  place->addWidget(Label2, 0, 1, Qt::AlignCenter);
  place->addWidget(Label1, 0, 2, Qt::AlignCenter);
  place->addWidget(Label5, 1, 0);
  place->addWidget(XOrgEdit, 1, 1);
  place->addWidget(XOffsetEdit, 1, 2);
  place->addWidget(Label6, 2, 0);
  place->addWidget(YOrgEdit, 2, 1);
  place->addWidget(YOffsetEdit, 2, 2);
  auto* group = new QVBoxLayout(GroupBox1);
  group->addLayout(values);
  group->addLayout(place);
  auto* canvas = new QHBoxLayout;
  canvas->addWidget(CheckBox1);
  canvas->addWidget(Label3);
  canvas->addStretch();
  auto* content = new QVBoxLayout;
  content->addWidget(GroupBox1);
  content->addLayout(canvas);
  content->addLayout(ChoicesRow());
  SetContent(content, Button2);
}

TCoordinateOptDlg::~TCoordinateOptDlg() = default;

void TCoordinateOptDlg::SetParams(int32_t mode, const tag_OPTCOMMON& common, const tag_AFFINEPRM& record) {
  // While busy_ is set, neither the mode nor the parameters are replaced.
  if (busy_) return;
  // The mode is clamped so kModeTexts[mode_] stays within its four entries; 7 becomes 3 and -1
  // becomes 0.
  mode_ = std::clamp(mode, 0, 3);
  TAffineBaseDlg::SetParams(common, record);
}

void TCoordinateOptDlg::FormShow() {
  const ModeTexts& texts = kModeTexts[mode_];
  setWindowTitle(QString::fromUtf8(texts.caption));
  ValueLabel->setText(QString::fromUtf8(texts.value));
  XValueLabel->setText(QString::fromUtf8(texts.x));
  YValueLabel->setText(QString::fromUtf8(texts.y));
  // The second value is visible only for resize. In the angle modes it is hidden but is still
  // filled and read.
  YValueLabel->setVisible(mode_ == 0);
  YValueEdit->setVisible(mode_ == 0);
  XValueEdit->setText(mvdlg::FloatToText(record_.ValueX));
  YValueEdit->setText(mvdlg::FloatToText(record_.ValueY));
  ShowShared();
}

int TCoordinateOptDlg::ReadControls() {
  GeomInput in;
  // An unreadable factor is 1, an unreadable angle 0.
  in.ValueX = mvgeomdlg::ReadValue(XValueEdit->text(), mode_ == 0 ? 1.0 : 0.0);
  // The vertical value is read in every mode and falls back to 1.
  in.ValueY = mvgeomdlg::ReadValue(YValueEdit->text(), 1.0);
  ReadPlace(&in);
  // mode_ is passed as the computation mode; 0 to 3 are handed over unchanged.
  return ReadChecked(mode_, in);
}
