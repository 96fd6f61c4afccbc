// TDeInterlaceOptDlg.
#include "mvdialogs/deinterlacedlg.h"

#include <QVBoxLayout>

#include "mvdialogs/dlgcommon.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

TDeInterlaceOptDlg::TDeInterlaceOptDlg(HWINDOW owner)
    : TRecordOptDlg(owner, QStringLiteral("インタレース解除 オプション"), false) {
  setObjectName(QStringLiteral("DeInterlaceOptDlg"));
  FieldRadioG = Named(new TRadioGroup(QStringLiteral("フィールド選択(&F)"),
                                      {QStringLiteral("奇数（Odd）フィールド"), QStringLiteral("偶数（Even）フィールド")}),
                      "FieldRadioG");
  MethodRadioG = Named(new TRadioGroup(QStringLiteral("解除方法(&M)"), {QStringLiteral("間引く")}), "MethodRadioG");
  auto* content = new QVBoxLayout;
  content->addWidget(FieldRadioG);
  content->addWidget(MethodRadioG);
  SetContent(content, nullptr);
}

TDeInterlaceOptDlg::~TDeInterlaceOptDlg() = default;

void TDeInterlaceOptDlg::FormShow() {
  // Any nonzero Even selects the second item, the even field; ReadControls writes back only 0 or
  // 1, so a stored 2 becomes 1 after one show and read.
  FieldRadioG->SetItemIndex(record_.Even != 0 ? 1 : 0);
  MethodRadioG->SetItemIndex(record_.Method);
  ShowHideDlg(common_.SkipNextDlg);
}

int TDeInterlaceOptDlg::ReadControls() {
  record_.Even = FieldRadioG->ItemIndex() == 1 ? 1 : 0;
  // Method is narrowed to 0 or 1: the first and only item gives 0, and any other index the group
  // reports gives 1.
  record_.Method = MethodRadioG->ItemIndex() == 0 ? 0 : 1;
  common_.SkipNextDlg = HideDlgState();
  return 0;
}
