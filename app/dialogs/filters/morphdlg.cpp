// TMorphOptDlg.
#include "mvdialogs/morphdlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mvdialogs/dlgcommon.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

namespace {
// The index is the bit of record_.Neighbor: upper-left is bit 0 and lower-right is bit 7, row by
// row.
const char* const kNeighborNames[8] = {"UpperLeftCheckBox", "UpperCheckBox",     "UpperRightCheckBox",
                                       "LeftCheckBox",      "RightCheckBox",     "LowerLeftCheckBox",
                                       "LowerCheckBox",     "LowerRightCheckBox"};
// Grid cells (row, column) of the eight boxes; the centre stays empty.
const int kNeighborCells[8][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
}  // namespace

TMorphOptDlg::TMorphOptDlg(HWINDOW owner)
    : TRecordOptDlg(owner, QStringLiteral("縮退・膨張カスタムフィルタ　オプション")) {
  setObjectName(QStringLiteral("MorphOptDlg"));
  ProcRadioG = Named(new TRadioGroup(QStringLiteral("処理(&M)"), {QStringLiteral("縮退"), QStringLiteral("膨張")}),
                     "ProcRadioG");
  CombinationRadioG = Named(
      new TRadioGroup(QStringLiteral("条件の合成(&C)"), {QStringLiteral("OR"), QStringLiteral("AND")}), "CombinationRadioG");
  NeighborGroupBox = Named(new QGroupBox(QStringLiteral("近傍(&N)")), "NeighborGroupBox");
  auto* grid = new QGridLayout(NeighborGroupBox);
  // The offsets -1, 0 and 1 head the columns in row 0 and the rows in column 0, which is why each
  // box is placed one row and one column in.
  const char* const labels[3] = {"-1", " 0", " 1"};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(QString::fromLatin1(labels[i])), 0, i + 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QString::fromLatin1(labels[i])), i + 1, 0, Qt::AlignRight);
  }
  for (int bit = 0; bit < 8; ++bit) {
    NeighborCheckBox[bit] = Named(new QCheckBox, kNeighborNames[bit]);
    // For example, bit 4 (RightCheckBox) has cell {1, 2} and goes to grid row 2, column 3.
    grid->addWidget(NeighborCheckBox[bit], kNeighborCells[bit][0] + 1, kNeighborCells[bit][1] + 1, Qt::AlignCenter);
  }
  // The group is built here with its own four items instead of by MakeBorderRadioGroup, because
  // its item indices are not the stored methods; ParamsTaken and ParamsHandedOut translate between
  // the two.
  OuterRadioG = Named(new TRadioGroup(QStringLiteral("外囲画素(&O)"), {QStringLiteral("スルー"), QStringLiteral("0"),
                                                                   QStringLiteral("255"), QStringLiteral("折り返し")},
                                      4),
                      "OuterRadioG");
  // This dialog has no post-processing frame, so FormShow and ReadControls never show or read one.
  Button2 = MakePreviewButton("Button2");

  auto* top = new QHBoxLayout;
  auto* choices = new QVBoxLayout;
  choices->addWidget(ProcRadioG);
  choices->addWidget(CombinationRadioG);
  top->addLayout(choices);
  top->addWidget(NeighborGroupBox);
  auto* content = new QVBoxLayout;
  content->addLayout(top);
  content->addWidget(OuterRadioG);
  SetContent(content, Button2);

  // The neighbour boxes have no handler: they are taken at the next read.
  for (TRadioGroup* group : {ProcRadioG, CombinationRadioG, OuterRadioG}) group->OnClick = [this] {
      if (!busy_) ReadStep();
    };
  connect(Button2, &QPushButton::clicked, this, [this] { PreviewClick(); });
}

TMorphOptDlg::~TMorphOptDlg() = default;

// From here on, common_ holds an item index. Values above 2 drop by one, so 4 becomes 3; 0, 1 and
// 2 are unchanged.
void TMorphOptDlg::ParamsTaken() {
  // Methods 3 (maximum) and 4 (mirror) are items 2 and 3.
  if (common_.BorderMethod > 2) common_.BorderMethod -= 1;
}

// This reverses the mapping in the caller's copy: item 2 becomes 3 and item 3 becomes 4. Items 0
// and 1 leave common->BorderMethod as the caller has it.
void TMorphOptDlg::ParamsHandedOut(tag_OPTCOMMON* common) {
  if (common_.BorderMethod > 1) common->BorderMethod = common_.BorderMethod + 1;
}

void TMorphOptDlg::FormShow() {
  OuterRadioG->SetItemIndex(common_.BorderMethod);
  ProcRadioG->SetItemIndex(record_.Expand);
  CombinationRadioG->SetItemIndex(record_.And);
  // Box i is checked when bit i is set; for example, Neighbor 24 (bits 3 and 4) checks
  // LeftCheckBox and RightCheckBox.
  for (int bit = 0; bit < 8; ++bit) NeighborCheckBox[bit]->setChecked((record_.Neighbor >> bit) & 1);
  ShowHideDlg(common_.SkipNextDlg);
}

int TMorphOptDlg::ReadControls() {
  // The window is always 3, the size of the neighbourhood the eight boxes cover.
  common_.WinSize = 3;
  common_.BorderMethod = OuterRadioG->ItemIndex();
  record_.Expand = ProcRadioG->ItemIndex();
  record_.And = CombinationRadioG->ItemIndex();
  int32_t neighbor = 0;
  // The mask is rebuilt from zero, so a cleared box clears its bit and only bits 0 to 7 can be
  // set; Left and Right give 24.
  for (int bit = 0; bit < 8; ++bit)
    if (NeighborCheckBox[bit]->isChecked()) neighbor |= 1 << bit;
  record_.Neighbor = neighbor;
  common_.SkipNextDlg = HideDlgState();
  return 0;
}
