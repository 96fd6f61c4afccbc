// TLinearRangeDlg.
#include "mvdialogs/linearrangedlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "mvdialogs/depthframe.h"
#include "mvdialogs/dlgcommon.h"
#include "smalldialog.h"

using mvdlg::Named;

TLinearRangeDlg::TLinearRangeDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("LinearRangeDlg"));
  setWindowTitle(QStringLiteral("変換ルール"));
  GroupBox1 = Named(new QGroupBox(QStringLiteral("ルール(&R)")), "GroupBox1");
  ILoEdit = Named(new QLineEdit, "ILoEdit");
  IHiEdit = Named(new QLineEdit, "IHiEdit");
  OLoEdit = Named(new QLineEdit, "OLoEdit");
  OHiEdit = Named(new QLineEdit, "OHiEdit");
  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(new QLabel(QStringLiteral("入力")), 0, 1, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("出力")), 0, 3, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("範囲の最小値")), 1, 0);
  grid->addWidget(ILoEdit, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("最小値の変換値")), 1, 2);
  grid->addWidget(OLoEdit, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("範囲の最大値")), 2, 0);
  grid->addWidget(IHiEdit, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("最大値の変換値")), 2, 2);
  grid->addWidget(OHiEdit, 2, 3);
  // The four edits get digits-only filters. checks_ is a member array, so the filters last as long
  // as the dialog.
  QLineEdit* edits[4] = {ILoEdit, IHiEdit, OLoEdit, OHiEdit};
  for (int i = 0; i < 4; ++i) {
    checks_[i].SetFlags(true, false);  // digits only
    checks_[i].SetHandle(edits[i]);
  }
  auto* content = new QVBoxLayout;
  content->addWidget(GroupBox1);
  // OK goes through OKBtnClick, so the dialog is accepted only once its checks pass.
  mvdepth::SetOkCancelLayout(this, content, &OKBtn, &CancelBtn, [this] { OKBtnClick(); });
}

TLinearRangeDlg::~TLinearRangeDlg() = default;

void TLinearRangeDlg::SetRule(const tag_LINERULE& rule) {
  ILoEdit->setText(QString::number(static_cast<int32_t>(rule.InputLo)));
  IHiEdit->setText(QString::number(static_cast<int32_t>(rule.InputHi)));
  OLoEdit->setText(QString::number(static_cast<int32_t>(rule.OutputLo)));
  OHiEdit->setText(QString::number(static_cast<int32_t>(rule.OutputHi)));
}

// Empty or non-numeric minima read as 0 and maxima as inMax or outMax, so an empty input maximum
// with inMax 255 gives 255.
tag_LINERULE TLinearRangeDlg::Rule(uint32_t inMax, uint32_t outMax) const {
  return {mvdlg::UnsignedText(ILoEdit->text(), 0), mvdlg::UnsignedText(IHiEdit->text(), inMax),
          mvdlg::UnsignedText(OLoEdit->text(), 0), mvdlg::UnsignedText(OHiEdit->text(), outMax)};
}

void TLinearRangeDlg::OKBtnClick() {
  // Empty or not a number reads 0 here, whatever the rule will take.
  const uint32_t iLo = mvdlg::UnsignedText(ILoEdit->text(), 0), iHi = mvdlg::UnsignedText(IHiEdit->text(), 0);
  const uint32_t oLo = mvdlg::UnsignedText(OLoEdit->text(), 0), oHi = mvdlg::UnsignedText(OHiEdit->text(), 0);
  // For example, an input range of 10..5 is refused.
  if (iHi < iLo) {
    mvdlg::ShowInfo(QStringLiteral("範囲の最大値は、範囲の最小値以上にしてください。"));
    return;
  }
  // A range of one value can map to only one output. 7..7 onto 0..255 is refused, while 7..7 onto
  // 40..40 is accepted.
  if (iHi == iLo && oLo != oHi) {
    mvdlg::ShowInfo(QStringLiteral("範囲が1の場合には、変換後の値は同じにしてください。"));
    return;
  }
  accept();
}
