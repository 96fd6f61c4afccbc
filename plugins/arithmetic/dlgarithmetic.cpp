// TDlgArithmetic.
#include "dlgarithmetic.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/postprocframe.h"
#include "mvplatform/filedialog.h"
#include "mvplatform/msgbox.h"
#include "mvradiogroup/radiogroup.h"
#include "operand_check.h"

using mvdlg::Named;

namespace arith {
namespace {

// Item i is the operation code i.
const QStringList kTypeItems = {
    QStringLiteral("和"),  QStringLiteral("差"),  QStringLiteral("積"),    QStringLiteral("商"),
    QStringLiteral("余"),  QStringLiteral("MAX"), QStringLiteral("MIN"),   QStringLiteral("AND"),
    QStringLiteral("OR"),  QStringLiteral("XOR"), QStringLiteral("2乗和"), QStringLiteral("2乗和平方根"),
    QStringLiteral("POW"), QStringLiteral("LOG"), QStringLiteral("ATAN"),
};

}  // namespace

TDlgArithmetic::TDlgArithmetic(HWINDOW host) : TRecordOptDlg(host, QStringLiteral("演算")) {
  setObjectName(QStringLiteral("DlgArithmetic"));
  ButtonOK = Named(OKBtn, "ButtonOK");
  ButtonCancel = Named(CancelBtn, "ButtonCancel");
  CheckHideDlg = Named(HideDlgCheck, "CheckHideDlg");
  ButtonPreview = MakePreviewButton("ButtonPreview");

  GroupBox2 = Named(new QGroupBox(QStringLiteral("画像(&I)")), "GroupBox2");
  Label3 = Named(new QLabel(QStringLiteral("演算する画像")), "Label3");
  EditFileName = Named(new QLineEdit, "EditFileName");
  mvdlg::SetEditReadOnly(EditFileName);  // it shows a path; the open button sets it
  BitBtnOpen = Named(new QPushButton, "BitBtnOpen");
  BitBtnOpen->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  BitBtnOpen->setToolTip(QStringLiteral("演算する画像を選択"));  // a picture alone says little
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(EditFileName, 1);
  fileRow->addWidget(BitBtnOpen);
  auto* fileBox = new QVBoxLayout(GroupBox2);
  fileBox->addWidget(Label3);
  fileBox->addLayout(fileRow);

  // The item index is the operation code, so kTypeItems must keep the order of the codes that
  // FormShow sets and ReadControls reads back.
  RadioGroupType = Named(new TRadioGroup(QStringLiteral("演算方法(&T)"), kTypeItems, 3), "RadioGroupType");
  frame_ = FramePostProc1 = Named(new TPostProcFrame, "FramePostProc1");

  auto* content = new QVBoxLayout;
  content->addWidget(GroupBox2);
  content->addWidget(RadioGroupType);
  content->addWidget(FramePostProc1);
  SetContent(content, ButtonPreview);
  EditFileName->setMinimumWidth(300);
  FramePostProc1->InitFilters();

  // The lambdas take the dialog as their context, so the connections end when the dialog is
  // destroyed.
  connect(BitBtnOpen, &QPushButton::clicked, this, [this] { BitBtnOpenClick(); });
  connect(ButtonPreview, &QPushButton::clicked, this, [this] { PreviewClick(); });
}

TDlgArithmetic::~TDlgArithmetic() = default;

void TDlgArithmetic::FormShow() {
  RadioGroupType->SetItemIndex(record_.Type);
  // decodeName here and encodeName in ReadControls use the same local 8-bit mapping. Opening and
  // confirming the dialog therefore gives back the same path bytes wherever that mapping can
  // represent them.
  EditFileName->setText(QFile::decodeName(record_.FileName.c_str()));
  ShowHideDlg(common_.SkipNextDlg);
  ShowFrame();
}

int TDlgArithmetic::ReadControls() {
  // The path is stored even when the check below fails, so the edit shows it again the next time
  // the dialog opens.
  record_.FileName = QFile::encodeName(EditFileName->text()).toStdString();
  // An index below zero, meaning no button is checked, keeps the stored Type.
  if (RadioGroupType->ItemIndex() >= 0) record_.Type = RadioGroupType->ItemIndex();
  ReadFrame();
  // An empty message means the operand file fits the image.
  const std::string message = OperandFileMessage(record_.FileName, record_.Desc);
  if (message.empty()) return 0;
  MessageBoxShow(message.c_str(), windowTitle().toUtf8().constData(), MV_ICON_INFORMATION, MV_BUTTONS_OK);
  return -1;
}

void TDlgArithmetic::BitBtnOpenClick() {
  FileDialogRequest request;
  // The dialog starts from the edit's text, not from record_.FileName, so a path picked but not
  // yet confirmed is kept.
  request.fileName = QFile::encodeName(EditFileName->text()).toStdString();
  // The filter is given as description|pattern.
  request.filter = "ビットマップファイル|*.bmp";
  request.defaultExt = "bmp";
  // The path reaches FileName at the next OK or preview.
  if (FileDialogRun(request)) EditFileName->setText(QFile::decodeName(request.fileName.c_str()));
}

}  // namespace arith
