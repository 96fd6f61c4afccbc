// TRankOptDlg.
#include "mvdialogs/rankdlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/textconv.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

namespace {
// Samples in a window of half size n, in 64 bits: n comes from the record.
int64_t WindowSamples(int32_t n) {
  // The side and its square are computed in 64 bits, so a large n from the record cannot overflow
  // int32. n = 1 gives 3 × 3 = 9 samples, and n = 2 gives 25.
  const int64_t side = 2 * int64_t{n} + 1;
  return side * side;
}

// This is the 1-based middle of the sorted samples; the count is odd, so it is exact. n = 1 gives
// (9 + 1) / 2 = 5, and n = 2 gives 13.
int32_t MedianRank(int32_t n) { return static_cast<int32_t>((WindowSamples(n) + 1) / 2); }
}  // namespace

TRankOptDlg::TRankOptDlg(HWINDOW owner)
    : TRecordOptDlg(owner, QStringLiteral("最小値　最大値　中間値フィルタ　オプション")) {
  setObjectName(QStringLiteral("RankOptDlg"));
  QGroupBox* sizeGroup = MakeSizeGroup(&SizeComboBox);
  OuterRadioG = MakeBorderRadioGroup();
  TypeRadioG = Named(new TRadioGroup(QStringLiteral("方向(&C)"), {QStringLiteral("昇順"), QStringLiteral("降順")}),
                     "TypeRadioG");
  RankGroup = Named(new QGroupBox(QStringLiteral("抽出するランク(&R)")), "RankGroup");
  RankEdit = Named(new QLineEdit, "RankEdit");
  auto* rankLayout = new QHBoxLayout(RankGroup);
  rankLayout->addWidget(RankEdit);
  rankLayout->addWidget(new QLabel(QStringLiteral("番目")));
  frame_ = PostProcFrame1 = new TPostProcFrame;
  RankButton = MakePreviewButton("RankButton");
  // Both groups stay hidden, yet FormShow still fills them and ReadControls still reads them.
  TypeRadioG->setVisible(false);
  RankGroup->setVisible(false);

  auto* top = new QHBoxLayout;
  top->addWidget(sizeGroup);
  top->addWidget(TypeRadioG);
  top->addWidget(RankGroup);
  top->addStretch();
  auto* content = new QVBoxLayout;
  content->addLayout(top);
  content->addWidget(OuterRadioG);
  content->addWidget(PostProcFrame1);
  SetContent(content, RankButton);
  PostProcFrame1->InitFilters();

  connect(SizeComboBox, &QComboBox::activated, this, [this] {
    if (!busy_) ReadStep();
  });
  OuterRadioG->OnClick = [this] {
    if (!busy_) ReadStep();
  };
  TypeRadioG->OnClick = [this] {
    if (!busy_) ReadStep();
  };
  connect(RankButton, &QPushButton::clicked, this, [this] { PreviewClick(); });
}

TRankOptDlg::~TRankOptDlg() = default;

void TRankOptDlg::FormShow() {
  FillSizeList(SizeComboBox, common_);
  OuterRadioG->SetItemIndex(common_.BorderMethod);
  TypeRadioG->SetItemIndex(record_.Type);
  // Only Proc 0 takes a rank the user enters, so only then are the direction and rank editable.
  const bool explicitRank = record_.Proc == 0;
  TypeRadioG->setEnabled(explicitRank);
  RankGroup->setEnabled(explicitRank);
  mvdlg::SetEditEnabled(RankEdit, explicitRank);
  const int64_t samples = WindowSamples(common_.WinSize);
  // Proc 1 shows the median rank. Otherwise the stored rank is clamped to 1..samples: Rank 0 shows
  // 1, and Rank 30 with WinSize 2 shows 25.
  const int64_t rank = record_.Proc == 1 ? MedianRank(common_.WinSize) : std::max<int64_t>(std::min<int64_t>(record_.Rank, samples), 1);
  RankEdit->setText(QString::number(rank));
  ShowHideDlg(common_.SkipNextDlg);
  ShowFrame();
}

int TRankOptDlg::ReadControls() {
  // The window size is read first, so the median and the clamp below use the size just chosen.
  common_.WinSize = SizeListWinSize(SizeComboBox);
  common_.BorderMethod = OuterRadioG->ItemIndex();
  record_.Type = TypeRadioG->ItemIndex();
  if (record_.Proc == 1) {
    record_.Rank = MedianRank(common_.WinSize);
    // BusyScope is held while the dialog rewrites its own edit.
    BusyScope busy(this);
    RankEdit->setText(QString::number(record_.Rank));
  } else {
    int rank;
    // Unreadable text silently becomes rank 1, with no message.
    if (!mvdlg::TextToInt(RankEdit->text(), &rank)) rank = 1;
    // The clamp is done in 64 bits against this window: 100 in a 3 × 3 window becomes 9, and -4
    // becomes 1.
    record_.Rank = static_cast<int32_t>(std::clamp<int64_t>(rank, 1, WindowSamples(common_.WinSize)));
  }
  common_.SkipNextDlg = HideDlgState();
  ReadFrame();
  return 0;
}
