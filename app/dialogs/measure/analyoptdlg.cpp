// TAnalyLocOptDlg and TAnalyColOptDlg.
#include "mvdialogs/analyoptdlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

#include "mvdialogs/dlgcommon.h"

template <typename Record>
TAnalyOptDlg<Record>::TAnalyOptDlg(HWINDOW owner, const QString& caption, const std::vector<Box>& boxes,
                                   int columns)
    : TRecordOptDlg<Record>(owner, caption, false) {
  GroupBox1 = mvdlg::Named(new QGroupBox(QStringLiteral("選択(&S)")), "GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  const int rows = (static_cast<int>(boxes.size()) + columns - 1) / columns;
  for (size_t i = 0; i < boxes.size(); ++i) {
    auto* box = mvdlg::Named(new QCheckBox(QString::fromUtf8(boxes[i].caption)), boxes[i].name);
    grid->addWidget(box, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
    boxes_.emplace_back(box, boxes[i].bit);
  }
  auto* content = new QVBoxLayout;
  content->addWidget(GroupBox1);
  this->SetContent(content, nullptr);
  this->HideDlgCheck->setEnabled(false);
}

template <typename Record>
TAnalyOptDlg<Record>::~TAnalyOptDlg() = default;

template <typename Record>
QCheckBox* TAnalyOptDlg<Record>::BoxOfBit(int bit) const {
  for (const auto& [box, b] : boxes_)
    if (b == bit) return box;
  return nullptr;
}

template <typename Record>
void TAnalyOptDlg<Record>::FormShow() {
  this->ShowHideDlg(this->common_.SkipNextDlg);
  for (const auto& [box, bit] : boxes_) box->setChecked((this->record_.Select >> bit) & 1u);
}

template <typename Record>
int TAnalyOptDlg<Record>::ReadControls() {
  this->common_.SkipNextDlg = this->HideDlgState();
  bool any = false;
  for (const auto& [box, bit] : boxes_) {
    const uint32_t mask = 1u << bit;
    this->record_.Select = box->isChecked() ? this->record_.Select | mask : this->record_.Select & ~mask;
    any = any || box->isChecked();
  }
  if (any) return 0;
  mvdlg::ShowInfo(QStringLiteral("解析したい特徴量を選択してください。"));
  return -1;
}

template class TAnalyOptDlg<tag_ANALYLOCPRM>;
template class TAnalyOptDlg<tag_ANALYCOLPRM>;

TAnalyLocOptDlg::TAnalyLocOptDlg(HWINDOW owner)
    : TAnalyOptDlg(owner, QStringLiteral("投影値計測 オプション"),
                   {{"HorNumCheck", "水平方向、画素値0以外の画素数(&H)", 0},
                    {"VerNumCheck", "垂直方向、画素値0以外の画素数(&V)", 1},
                    {"HorColorCheck", "水平方向、画素値の合計(&X)", 2},
                    {"VerColorCheck", "垂直方向、画素値の合計(&Y)", 3}},
                   1) {
  setObjectName(QStringLiteral("AnalyLocOptDlg"));
  HorNumCheck = BoxOfBit(0);
  VerNumCheck = BoxOfBit(1);
  HorColorCheck = BoxOfBit(2);
  VerColorCheck = BoxOfBit(3);
}

TAnalyColOptDlg::TAnalyColOptDlg(HWINDOW owner)
    : TAnalyOptDlg(owner, QStringLiteral("特徴量計測 オプション"),
                   {{"AreaCheck", "面積(&A)", 0},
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
                   2) {
  setObjectName(QStringLiteral("AnalyColOptDlg"));
  AreaCheck = BoxOfBit(0);
  RegionCheck = BoxOfBit(1);
  FeretCheck = BoxOfBit(2);
  GravityIntCheck = BoxOfBit(3);
  GravityCheck = BoxOfBit(4);
  OutLen4Check = BoxOfBit(5);
  OutLen8Check = BoxOfBit(6);
  Moment1OrgCheck = BoxOfBit(7);
  Moment2OrgCheck = BoxOfBit(8);
  PAngleOrgCheck = BoxOfBit(9);
  GMoment2Check = BoxOfBit(10);
  GPAngleCheck = BoxOfBit(11);
}
