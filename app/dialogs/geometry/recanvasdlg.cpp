// TReCanvasOptDlg.
#include "mvdialogs/recanvasdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "geomtext.h"
#include "mvdialogs/dlgcommon.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

namespace {
// A captioned box of two labelled edits, one a row.
QGroupBox* EditPair(QGroupBox* box, QLabel* label1, QLineEdit* edit1, QLabel* label2, QLineEdit* edit2) {
  // The grid is installed on box; labels go in column 0 and edits in column 1, with the first pair
  // on row 0 and the second on row 1.
  auto* layout = new QGridLayout(box);
  layout->addWidget(label1, 0, 0);
  layout->addWidget(edit1, 0, 1);
  layout->addWidget(label2, 1, 0);
  layout->addWidget(edit2, 1, 1);
  return box;
}
}  // namespace

TReCanvasOptDlg::TReCanvasOptDlg(HWINDOW owner)
    : TRecordOptDlg(owner, QStringLiteral("キャンバスのリサイズ オプション"), false) {
  setObjectName(QStringLiteral("ReCanvasOptDlg"));
  SizeGroupBox = Named(new QGroupBox(QStringLiteral("変更後の画像サイズ(&S)")), "SizeGroupBox");
  Label1 = Named(new QLabel(QStringLiteral("幅")), "Label1");
  WidthEdit = Named(new QLineEdit, "WidthEdit");
  Label2 = Named(new QLabel(QStringLiteral("高さ")), "Label2");
  HeightEdit = Named(new QLineEdit, "HeightEdit");
  PositionGroupBox = Named(new QGroupBox(QStringLiteral("元画像の挿入位置(&O)")), "PositionGroupBox");
  Label3 = Named(new QLabel(QStringLiteral("X")), "Label3");
  XOrgEdit = Named(new QLineEdit, "XOrgEdit");
  Label4 = Named(new QLabel(QStringLiteral("Y")), "Label4");
  YOrgEdit = Named(new QLineEdit, "YOrgEdit");
  BackGroundRadioG = Named(new TRadioGroup(QStringLiteral("背景の色(&B)"), {QStringLiteral("最小値"), QStringLiteral("中間値"),
                                                                          QStringLiteral("最大値")}),
                           "BackGroundRadioG");
  // The insert position is shown but never edited.
  mvdlg::SetEditEnabled(XOrgEdit, false);
  mvdlg::SetEditEnabled(YOrgEdit, false);

  auto* content = new QVBoxLayout;
  content->addWidget(EditPair(SizeGroupBox, Label1, WidthEdit, Label2, HeightEdit));
  content->addWidget(EditPair(PositionGroupBox, Label3, XOrgEdit, Label4, YOrgEdit));
  content->addWidget(BackGroundRadioG);
  SetContent(content, nullptr);

  // The size edits get flags (true, false) and the position edits (true, true); each check is
  // bound to its edit by SetHandle after its flags are set.
  widthCheck_.SetFlags(true, false);
  widthCheck_.SetHandle(WidthEdit);
  heightCheck_.SetFlags(true, false);
  heightCheck_.SetHandle(HeightEdit);
  xOrgCheck_.SetFlags(true, true);
  xOrgCheck_.SetHandle(XOrgEdit);
  yOrgCheck_.SetFlags(true, true);
  yOrgCheck_.SetHandle(YOrgEdit);
}

TReCanvasOptDlg::~TReCanvasOptDlg() = default;

void TReCanvasOptDlg::FormShow() {
  WidthEdit->setText(QString::number(record_.NewWidth));
  HeightEdit->setText(QString::number(record_.NewHeight));
  XOrgEdit->setText(QString::number(record_.OrgX));
  YOrgEdit->setText(QString::number(record_.OrgY));
  // BkLevel is used directly as the item index, in the order minimum, middle, maximum.
  BackGroundRadioG->SetItemIndex(record_.BkLevel);
  ShowHideDlg(common_.SkipNextDlg);
}

int TReCanvasOptDlg::ReadControls() {
  // An empty size keeps the image's own; one beyond 32 bits reaches the
  // document as a size no image can have, which it refuses with a message.
  record_.NewWidth = mvgeomdlg::ReadInteger(WidthEdit->text(), record_.Width);
  // Example: an empty height edit yields record_.Height, the image's own height, while
  // "5000000000" is all digits beyond 32 bits and yields INT32_MAX.
  record_.NewHeight = mvgeomdlg::ReadInteger(HeightEdit->text(), record_.Height);
  // The disabled position edits are read back too, so the OrgX and OrgY that FormShow put there
  // return unchanged; text that is no number gives 0.
  record_.OrgX = mvgeomdlg::ReadInteger(XOrgEdit->text(), 0);
  record_.OrgY = mvgeomdlg::ReadInteger(YOrgEdit->text(), 0);
  // The radio index goes straight back into BkLevel, mirroring FormShow.
  record_.BkLevel = BackGroundRadioG->ItemIndex();
  // The hide state is stored so that the next FormShow passes it to ShowHideDlg.
  common_.SkipNextDlg = HideDlgState();
  return 0;
}
