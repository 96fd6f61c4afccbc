// TAveOptDlg.
#include "mvdialogs/avedlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/textconv.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

namespace {
constexpr int kSigmaSteps = 15000;  // thousandths: sigma 0.000 .. 15.000
constexpr int kSigmaBarMinWidth = 240;  // 16 pixels a unit

// Whole thousandths, truncated. The product of a three-decimal number and
// 1000 can fall a hair below the whole number the text names (1.001 gives
// 1000.9999999999999): that hair must not cost a thousandth, or a bar moved
// to 1001 would snap back to 1000. Typed texts are at most six characters,
// so anything they name lies either on a thousandth or 0.1 of one away.
double Thousandths(double sigma) { return std::trunc(sigma * 1000.0 + (sigma < 0 ? -1e-6 : 1e-6)); }

// The bar's position for a sigma; a stored value off the bar (or no number
// at all) sits at the nearer end.
int SigmaPosition(double sigma) {
  const double t = Thousandths(sigma);
  if (!(t > 0)) return 0;
  return t >= kSigmaSteps ? kSigmaSteps : static_cast<int>(t);
}
}  // namespace

TAveOptDlg::TAveOptDlg(HWINDOW owner) : TRecordOptDlg(owner, QStringLiteral("平滑化フィルタ オプション")) {
  setObjectName(QStringLiteral("AveOptDlg"));
  QGroupBox* sizeGroup = MakeSizeGroup(&SizeComboBox);
  WeightRadioG = Named(new TRadioGroup(QStringLiteral("重み付け(&W)"), {QStringLiteral("平均"), QStringLiteral("ガウス")}),
                       "WeightRadioG");
  GroupBox2 = Named(new QGroupBox(QStringLiteral("シグマ(&G)")), "GroupBox2");
  SigmaTrackBar = Named(new QSlider(Qt::Horizontal), "SigmaTrackBar");
  SigmaTrackBar->setRange(0, kSigmaSteps);
  SigmaTrackBar->setPageStep(16);
  SigmaTrackBar->setTickInterval(1000);
  SigmaTrackBar->setTickPosition(QSlider::TicksBelow);
  SigmaEdit = Named(new QLineEdit, "SigmaEdit");
  SigmaEdit->setMaxLength(6);
  // The edit holds six characters; the bar takes the rest of the group, so
  // that its 15 units can be told apart.
  SigmaEdit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.0000")) + 12);
  SigmaTrackBar->setMinimumWidth(kSigmaBarMinWidth);
  auto* sigmaLayout = new QGridLayout(GroupBox2);
  sigmaLayout->addWidget(SigmaTrackBar, 0, 0, 1, 2);
  sigmaLayout->addWidget(new QLabel(QStringLiteral("0.0")), 1, 0, Qt::AlignLeft);
  sigmaLayout->addWidget(new QLabel(QStringLiteral("15.0")), 1, 1, Qt::AlignRight);
  sigmaLayout->addWidget(SigmaEdit, 0, 2, Qt::AlignTop);
  sigmaLayout->setColumnStretch(0, 1);
  sigmaLayout->setColumnStretch(1, 1);
  OuterRadioG = MakeBorderRadioGroup();
  PreViewCheck = Named(new QCheckBox(QStringLiteral("バーのスライド・詳細の選択でプレビューを実行(&U)")), "PreViewCheck");
  frame_ = PostProcFrame1 = new TPostProcFrame;
  Button2 = MakePreviewButton("Button2");

  auto* top = new QHBoxLayout;
  top->addWidget(sizeGroup);
  top->addWidget(WeightRadioG);
  top->addWidget(GroupBox2, 1);
  auto* content = new QVBoxLayout;
  content->addLayout(top);
  content->addWidget(OuterRadioG);
  content->addWidget(PreViewCheck);
  content->addWidget(PostProcFrame1);
  SetContent(content, Button2);

  sigmaCheck_.SetFlags(false, false);
  sigmaCheck_.SetHandle(SigmaEdit);
  PostProcFrame1->InitFilters();

  connect(SizeComboBox, &QComboBox::activated, this, [this] {
    if (!busy_) ReadStep();
  });
  WeightRadioG->OnClick = [this] { ReadAndRefresh(); };
  OuterRadioG->OnClick = [this] {
    if (!busy_) ReadStep();
  };
  connect(PreViewCheck, &QCheckBox::clicked, this, [this] { ReadAndRefresh(); });
  connect(SigmaTrackBar, &QSlider::valueChanged, this, [this] { SigmaTrackBarChange(); });
  connect(Button2, &QPushButton::clicked, this, [this] { PreviewClick([this] { UpdateEnables(); }); });
}

TAveOptDlg::~TAveOptDlg() = default;

void TAveOptDlg::FormShow() {
  FillSizeList(SizeComboBox, common_);
  OuterRadioG->SetItemIndex(common_.BorderMethod);
  WeightRadioG->SetItemIndex(record_.Type);
  SigmaTrackBar->setValue(SigmaPosition(record_.Sigma));
  SigmaEdit->setText(mvdlg::FloatToText3(record_.Sigma));
  PreViewCheck->setChecked(common_.AutoPreView != 0);
  ShowHideDlg(common_.SkipNextDlg);
  ShowFrame();
  UpdateEnables();
}

int TAveOptDlg::ReadControls() {
  common_.WinSize = SizeListWinSize(SizeComboBox);
  common_.BorderMethod = OuterRadioG->ItemIndex();
  double sigma;
  if (mvdlg::TextToFloat(SigmaEdit->text(), &sigma)) {
    // Thousandths, truncated; beyond the bar the edit shows the limit.
    double s = Thousandths(sigma);
    if (s > SigmaTrackBar->maximum()) {
      s = SigmaTrackBar->maximum();
      SigmaEdit->setText(mvdlg::FloatToText3(s * 0.001));
    } else if (s < SigmaTrackBar->minimum()) {
      s = SigmaTrackBar->minimum();
      SigmaEdit->setText(mvdlg::FloatToText3(s * 0.001));
    }
    record_.Sigma = s * 0.001;
  } else {
    // The old sigma stays and the rest is still read, so the record is never half read.
    mvdlg::ShowInfo(mvdlg::NotAFloatMessage(SigmaEdit->text()));
  }
  {
    BusyScope busy(this);
    SigmaTrackBar->setValue(SigmaPosition(record_.Sigma));
  }
  record_.Type = WeightRadioG->ItemIndex();
  common_.AutoPreView = PreViewCheck->isChecked() ? 1 : 0;
  common_.SkipNextDlg = HideDlgState();
  ReadFrame();
  return 0;
}

void TAveOptDlg::UpdateEnables() {
  const bool gaussian = record_.Type == 1;
  SigmaTrackBar->setEnabled(gaussian);
  mvdlg::SetEditEnabled(SigmaEdit, gaussian);
  GroupBox2->setEnabled(gaussian);
  if (common_.AutoPreView != 0) SendPreview();
}

void TAveOptDlg::SigmaTrackBarChange() {
  if (busy_) return;
  record_.Sigma = SigmaTrackBar->value() * 0.001;
  SigmaEdit->setText(mvdlg::FloatToText3(record_.Sigma));
  ReadStep();
  UpdateEnables();
}

void TAveOptDlg::ReadAndRefresh() {
  if (busy_) return;
  ReadStep();
  UpdateEnables();
}
