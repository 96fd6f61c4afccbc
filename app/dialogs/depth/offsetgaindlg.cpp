// TOffsetGainDlg.
#include "mvdialogs/offsetgaindlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/textconv.h"
#include "smalldialog.h"

using mvdlg::Named;

TOffsetGainDlg::TOffsetGainDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("OffsetGainDlg"));
  setWindowTitle(QStringLiteral("オフセットとゲインの設定"));
  OffsetEdit = Named(new QLineEdit, "OffsetEdit");
  GainEdit = Named(new QLineEdit, "GainEdit");
  // Each pair binds one checker to its edit, so offsetCheck_ watches OffsetEdit and gainCheck_
  // watches GainEdit with the same flags.
  for (auto [check, edit] : {std::pair{&offsetCheck_, OffsetEdit}, std::pair{&gainCheck_, GainEdit}}) {
    check->SetFlags(false, true);  // a decimal point and a leading minus
    check->SetHandle(edit);
  }
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("オフセット")), 0, 0);
  grid->addWidget(OffsetEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("ゲイン")), 1, 0);
  grid->addWidget(GainEdit, 1, 1);
  // OK goes through OKBtnClick rather than straight to accept, so the texts are checked first;
  // Cancel rejects and leaves them as typed.
  mvdepth::SetOkCancelLayout(this, grid, &OKBtn, &CancelBtn, [this] { OKBtnClick(); });
}

TOffsetGainDlg::~TOffsetGainDlg() = default;

void TOffsetGainDlg::OKBtnClick() {
  // The parsed value is discarded; only whether each text parses matters here.
  double value = 0.0;
  // A text that is not a number is replaced by the neutral value (0.0 for the offset, 1.0 for the
  // gain), and the dialog then accepts in every case.
  if (!mvdlg::TextToFloat(OffsetEdit->text(), &value)) OffsetEdit->setText(QStringLiteral("0.0"));
  if (!mvdlg::TextToFloat(GainEdit->text(), &value)) GainEdit->setText(QStringLiteral("1.0"));
  accept();
}
