// TAnalyLocOptDlg and TAnalyColOptDlg.
#include "mvdialogs/analyoptdlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include "mvdialogs/dlgcommon.h"

namespace {
QLayout* Content(QGroupBox* group) {
  auto* layout = new QVBoxLayout;
  layout->addWidget(group);
  return layout;
}

// The read step's selection: -1 and the message when nothing is ticked.
int ReadSelection(const TSelectionGroup* group, uint32_t* select) {
  // Read has already written the boxes' bits into *select when it returns false, so on -1 the
  // record holds every box bit cleared.
  if (group->Read(select)) return 0;
  mvdlg::ShowInfo(QStringLiteral("解析したい特徴量を選択してください。"));
  return -1;
}
}  // namespace

TSelectionGroup::TSelectionGroup(const std::vector<Box>& boxes, int columns)
    : QGroupBox(QStringLiteral("選択(&S)")) {
  setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(this);
  // The number of grid rows is the box count divided by the columns, rounded up. For example, 12
  // boxes in 2 columns give 6 rows, and 4 boxes in 1 column give 4 rows.
  const int rows = (static_cast<int>(boxes.size()) + columns - 1) / columns;
  for (size_t i = 0; i < boxes.size(); ++i) {
    auto* box = mvdlg::Named(new QCheckBox(QString::fromUtf8(boxes[i].caption)), boxes[i].name);
    // Boxes fill the grid column by column. With 6 rows, box 7 goes to row 1 of column 1.
    grid->addWidget(box, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
    boxes_.emplace_back(box, boxes[i].bit);
  }
}

// This is a linear search over the group's boxes. It gives nullptr when no box carries `bit`.
QCheckBox* TSelectionGroup::BoxOfBit(int bit) const {
  for (const auto& [box, b] : boxes_)
    if (b == bit) return box;
  return nullptr;
}

void TSelectionGroup::Show(uint32_t select) {
  // Each box is ticked from its own bit of `select`. Bits that no box carries are ignored.
  for (const auto& [box, bit] : boxes_) box->setChecked((select >> bit) & 1u);
}

// Only the bits of this group's boxes change, and every other bit of *select is kept. For example,
// 0x30 with only the bit-1 box of bits 0..3 ticked becomes 0x32. The result is true when at least
// one box is ticked.
bool TSelectionGroup::Read(uint32_t* select) const {
  bool any = false;
  for (const auto& [box, bit] : boxes_) {
    const uint32_t mask = 1u << bit;
    *select = box->isChecked() ? *select | mask : *select & ~mask;
    any = any || box->isChecked();
  }
  return any;
}

TAnalyLocOptDlg::TAnalyLocOptDlg(HWINDOW owner)
    : TRecordOptDlg(owner, QStringLiteral("投影値計測 オプション"), false) {
  setObjectName(QStringLiteral("AnalyLocOptDlg"));
  // The third value of each box is its bit position in record_.Select. One column holds all four
  // boxes in order.
  GroupBox1 = new TSelectionGroup({{"HorNumCheck", "水平方向、画素値0以外の画素数(&H)", 0},
                                   {"VerNumCheck", "垂直方向、画素値0以外の画素数(&V)", 1},
                                   {"HorColorCheck", "水平方向、画素値の合計(&X)", 2},
                                   {"VerColorCheck", "垂直方向、画素値の合計(&Y)", 3}},
                                  1);
  // The named members point at the group's boxes, found by bit, so they follow the bit numbers
  // above rather than the order of the list.
  HorNumCheck = GroupBox1->BoxOfBit(0);
  VerNumCheck = GroupBox1->BoxOfBit(1);
  HorColorCheck = GroupBox1->BoxOfBit(2);
  VerColorCheck = GroupBox1->BoxOfBit(3);
  SetContent(Content(GroupBox1), nullptr);
  // The check cannot be changed here, yet ReadControls still stores its state into
  // common_.SkipNextDlg.
  HideDlgCheck->setEnabled(false);
}

TAnalyLocOptDlg::~TAnalyLocOptDlg() = default;

void TAnalyLocOptDlg::FormShow() {
  ShowHideDlg(common_.SkipNextDlg);
  GroupBox1->Show(record_.Select);
}

int TAnalyLocOptDlg::ReadControls() {
  // The skip flag is stored before the selection is checked, so it is kept even when the selection
  // is refused with -1.
  common_.SkipNextDlg = HideDlgState();
  return ReadSelection(GroupBox1, &record_.Select);
}

TAnalyColOptDlg::TAnalyColOptDlg(HWINDOW owner)
    : TRecordOptDlg(owner, QStringLiteral("特徴量計測 オプション"), false) {
  setObjectName(QStringLiteral("AnalyColOptDlg"));
  // Twelve features in two columns give six rows, bits 0..5 on the left and 6..11 on the right.
  GroupBox1 = new TSelectionGroup({{"AreaCheck", "面積(&A)", 0},
                                   {"RegionCheck", "外接矩形領域(&R)", 1},
                                   {"FeretCheck", "フェレ径(&F)", 2},
                                   {"GravityIntCheck", "重心（幾何、整数）(&W)", 3},
                                   {"GravityCheck", "重心（モーメント、小数）(&E)", 4},
                                   {"OutLen4Check", "&4連結境界数", 5},
                                   {"OutLen8Check", "&8連結境界数", 6},
                                   {"Moment1OrgCheck", "&1次モーメント（原点基準）", 7},
                                   {"Moment2OrgCheck", "&2次モーメント（原点基準）", 8},
                                   {"PAngleOrgCheck", "傾き（原点基準）(&P)", 9},
                                   {"GMoment2Check", "2次モーメント（重心基準）", 10},
                                   {"GPAngleCheck", "傾き（重心基準）", 11}},
                                  2);
  AreaCheck = GroupBox1->BoxOfBit(0);
  RegionCheck = GroupBox1->BoxOfBit(1);
  FeretCheck = GroupBox1->BoxOfBit(2);
  GravityIntCheck = GroupBox1->BoxOfBit(3);
  GravityCheck = GroupBox1->BoxOfBit(4);
  OutLen4Check = GroupBox1->BoxOfBit(5);
  OutLen8Check = GroupBox1->BoxOfBit(6);
  Moment1OrgCheck = GroupBox1->BoxOfBit(7);
  Moment2OrgCheck = GroupBox1->BoxOfBit(8);
  PAngleOrgCheck = GroupBox1->BoxOfBit(9);
  GMoment2Check = GroupBox1->BoxOfBit(10);
  GPAngleCheck = GroupBox1->BoxOfBit(11);
  SetContent(Content(GroupBox1), nullptr);
  HideDlgCheck->setEnabled(false);
}

TAnalyColOptDlg::~TAnalyColOptDlg() = default;

void TAnalyColOptDlg::FormShow() {
  ShowHideDlg(common_.SkipNextDlg);
  GroupBox1->Show(record_.Select);
}

int TAnalyColOptDlg::ReadControls() {
  // As in the location dialog, the skip flag is stored first and the selection may still refuse
  // with -1.
  common_.SkipNextDlg = HideDlgState();
  return ReadSelection(GroupBox1, &record_.Select);
}
