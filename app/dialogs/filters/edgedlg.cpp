// TEdgeOptDlg.
#include "mvdialogs/edgedlg.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/postprocframe.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

// The post-processing frame is kept both in frame_ and in PostProcFrame1.
TEdgeOptDlg::TEdgeOptDlg(HWINDOW owner) : TRecordOptDlg(owner, QStringLiteral("輪郭抽出オプション")) {
  setObjectName(QStringLiteral("EdgeOptDlg"));
  MixRadioG = Named(new TRadioGroup(QStringLiteral("水平方向・垂直方向の合成方法(&M)"),
                                    {QStringLiteral("絶対値の和"), QStringLiteral("2乗和の平方根")}),
                    "MixRadioG");
  OuterRadioG = MakeBorderRadioGroup();
  frame_ = PostProcFrame1 = new TPostProcFrame;
  Button2 = MakePreviewButton("Button2");
  auto* content = new QVBoxLayout;
  content->addWidget(MixRadioG);
  content->addWidget(OuterRadioG);
  content->addWidget(PostProcFrame1);
  SetContent(content, Button2);
  PostProcFrame1->InitFilters();

  // Clicks re-read the controls only while busy_ is clear, the flag that BusyScope holds around
  // changes the dialogs make to their own controls.
  MixRadioG->OnClick = [this] {
    if (!busy_) ReadStep();
  };
  OuterRadioG->OnClick = [this] {
    if (!busy_) ReadStep();
  };
  // No callback is passed, unlike the averaging dialog, which refreshes its enables after a
  // preview.
  connect(Button2, &QPushButton::clicked, this, [this] { PreviewClick(); });
}

TEdgeOptDlg::~TEdgeOptDlg() = default;

void TEdgeOptDlg::FormShow() {
  OuterRadioG->SetItemIndex(common_.BorderMethod);
  // Proc is only shown through the enabled state; no control edits it.
  MixRadioG->SetItemIndex(record_.Combine);
  // Only operators with a horizontal and a vertical kernel combine them.
  MixRadioG->setEnabled(record_.Proc == 0);
  ShowHideDlg(common_.SkipNextDlg);
  ShowFrame();
}

// Never fails. Proc and the window size are not written, so they keep whatever the record and
// common block already hold.
int TEdgeOptDlg::ReadControls() {
  common_.BorderMethod = OuterRadioG->ItemIndex();
  record_.Combine = MixRadioG->ItemIndex();
  common_.SkipNextDlg = HideDlgState();
  ReadFrame();
  return 0;
}
