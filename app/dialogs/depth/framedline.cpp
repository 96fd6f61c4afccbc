// TFrameDLine.
#include "mvdialogs/framedline.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/linearrangedlg.h"
#include "mvdialogs/tablefiles.h"
#include "mvdialogs/wholecellgrid.h"
#include "mvparams/depthdefaults.h"

using mvdlg::Named;

namespace {
const QString kNoTable = QStringLiteral("テーブルを取得できませんでした。");
const QString kNoShow = QStringLiteral("画面を更新できませんでした。");

// Picks one of a rule's four values by grid column: 0 and 1 are the input bounds, 2 and 3 the
// output values, the same order as the grid's headers. k must lie in 0..3, which the callers'
// loops keep to.
uint32_t Field(const tag_LINERULE& r, int k) {
  const uint32_t fields[4] = {r.InputLo, r.InputHi, r.OutputLo, r.OutputHi};
  return fields[k];
}
}  // namespace

TFrameDLine::TFrameDLine(QWidget* parent) : TDepthFrame(parent) {
  setObjectName(QStringLiteral("FrameDLine"));
  DepthGrid = Named<QTableWidget>(new mvdlg::WholeCellGrid<QTableWidget>(kMaxLineRules, 4), "DepthGrid");
  DepthGrid->setHorizontalHeaderLabels({QStringLiteral("入力最小値"), QStringLiteral("入力最大値"),
                                        QStringLiteral("最小値変換値"), QStringLiteral("最大値変換値")});
  QStringList numbers;
  for (int r = 1; r <= kMaxLineRules; ++r) numbers << QString::number(r);
  DepthGrid->setVerticalHeaderLabels(numbers);
  // The 20-pixel rows set here are also what the minimum height below is computed from.
  DepthGrid->verticalHeader()->setFixedWidth(20);
  DepthGrid->verticalHeader()->setDefaultSectionSize(20);
  DepthGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);  // no empty band beside the rules
  // All sixteen rules in view.
  DepthGrid->setMinimumHeight(DepthGrid->horizontalHeader()->sizeHint().height() + kMaxLineRules * 20 + 4);
  DepthGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DepthGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  DepthGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Whole rules are chosen, never cells: the arrow keys move between them and
  // Tab goes on to the buttons.
  mvdlg::TabLeavesGrid(DepthGrid);
  // Every cell gets its item once, here, so ShowValues and ReadControls can call item(r, k) on any
  // row without a null check; rows past the rule count are only blanked, never removed.
  for (int r = 0; r < kMaxLineRules; ++r)
    for (int k = 0; k < 4; ++k) DepthGrid->setItem(r, k, new QTableWidgetItem);
  // A current cell from the start lets SelectedRow report rule 1 before any click, so Edit and
  // Delete are usable as soon as a rule exists.
  DepthGrid->setCurrentCell(0, 0);

  // With WidgetWithChildrenShortcut, each key only fires while focus is inside this frame.
  auto makeAction = [this](const QString& caption, const QKeySequence& key, const char* name) {
    auto* a = Named(new QAction(caption, this), name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);  // the shortcuts work anywhere in the frame
    DepthGrid->addAction(a);  // and the grid's pop-up menu offers them
    return a;
  };
  AddAction = makeAction(QStringLiteral("追加(&A)..."), QKeySequence(Qt::Key_Insert), "AddAction");
  EditAction = makeAction(QStringLiteral("編集(&E)..."), QKeySequence(Qt::CTRL | Qt::Key_E), "EditAction");
  DeleteAction = makeAction(QStringLiteral("削除"), QKeySequence(Qt::Key_Delete), "DeleteAction");
  UpPriAction = makeAction(QStringLiteral("優先度を上げる(&U)"), QKeySequence(Qt::CTRL | Qt::Key_U), "UpPriAction");
  DownPriAction =
      makeAction(QStringLiteral("優先度を下げる(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D), "DownPriAction");
  DepthGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The buttons, the keys and the pop-up menu all go through these actions, so they run the same
  // handler and share the action's enabled state.
  connect(AddAction, &QAction::triggered, this, [this] { AddActionExecute(); });
  connect(EditAction, &QAction::triggered, this, [this] { EditActionExecute(); });
  connect(DeleteAction, &QAction::triggered, this, [this] { DeleteActionExecute(); });
  connect(UpPriAction, &QAction::triggered, this, [this] { UpPriActionExecute(); });
  connect(DownPriAction, &QAction::triggered, this, [this] { DownPriActionExecute(); });

  GroupBox1 = Named(new QGroupBox(QStringLiteral("ルールの編集")), "GroupBox1");
  Button1 = Named(new QPushButton(AddAction->text()), "Button1");
  Button2 = Named(new QPushButton(EditAction->text()), "Button2");
  Button3 = Named(new QPushButton(DeleteAction->text()), "Button3");
  Button4 = Named(new QPushButton(QStringLiteral("↑")), "Button4");
  Button5 = Named(new QPushButton(QStringLiteral("↓")), "Button5");
  // An arrow alone says little: the tip names the action.
  Button4->setToolTip(QStringLiteral("優先度を上げる"));
  Button5->setToolTip(QStringLiteral("優先度を下げる"));
  auto* buttons = new QHBoxLayout(GroupBox1);
  const std::pair<QPushButton*, QAction*> pairs[] = {
      {Button1, AddAction}, {Button2, EditAction}, {Button3, DeleteAction}, {Button4, UpPriAction}, {Button5, DownPriAction}};
  // A click triggers the action, and a disabled action ignores it; UpdateActions also greys the
  // button so the two agree.
  for (auto [button, action] : pairs) {
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(DepthGrid);
  layout->addWidget(GroupBox1);
  // Moving the current cell changes which of Edit, Delete and the priority moves apply, so the
  // actions are rechecked on each move.
  connect(DepthGrid, &QTableWidget::currentCellChanged, this, [this] { UpdateActions(); });
  UpdateActions();
}

TFrameDLine::~TFrameDLine() = default;

// RuleCount is clamped to 0..kMaxLineRules, since a record or file can carry any value. For
// example, a stored 20 reads as 16. With no channel the count is 0.
int TFrameDLine::Count() const { return HasChannel() ? std::clamp(lines_[channel_].RuleCount, 0, kMaxLineRules) : 0; }

// All four channels' rules and the editor's last rule are taken. GetRecord writes back the same
// fields, so channels not shown in the grid survive a round trip.
void TFrameDLine::TakeRecord(const tag_DEPTHPRM& record) {
  std::copy(std::begin(record.Lines), std::end(record.Lines), lines_);
  editor_ = record.Editor;
}

void TFrameDLine::GetRecord(tag_DEPTHPRM* record) const {
  std::copy(std::begin(lines_), std::end(lines_), record->Lines);
  record->Editor = editor_;
}

// Copies the shown channel's whole rule block, count included, over channel `to`.
void TFrameDLine::CopyChannel(int to) { lines_[to] = lines_[channel_]; }

// Each cell is cut to the conversion's range (columns 0 and 1 to InMax, 2 and 3 to OutMax), so a
// rule read from a deeper file shows 65535 as 255 when InMax() is 255. The stored value is left as
// it was.
int TFrameDLine::ShowValues() {
  if (!HasChannel()) return -105;
  const tag_CHANNELRULES& t = lines_[channel_];
  const int count = Count();
  for (int r = 0; r < kMaxLineRules; ++r) {
    for (int k = 0; k < 4; ++k) {
      const uint32_t max = k < 2 ? conv_->InMax() : conv_->OutMax();
      DepthGrid->item(r, k)->setText(r < count ? QString::number(std::min(Field(t.Rule[r], k), max)) : QString());
    }
  }
  UpdateActions();
  return 0;
}

int TFrameDLine::ReadControls() {
  if (!HasChannel()) return -105;
  tag_CHANNELRULES& t = lines_[channel_];
  // Rows are read from the top until the first empty input-minimum cell. ShowValues blanks the
  // rows past Count(), so this reads back exactly the shown rules. RuleCount is not changed here;
  // only Add and Delete change it.
  for (int r = 0; r < kMaxLineRules && !DepthGrid->item(r, 0)->text().isEmpty(); ++r) {
    uint32_t v[4];
    for (int k = 0; k < 4; ++k)
      v[k] = std::min(mvdlg::UnsignedText(DepthGrid->item(r, k)->text(), 0), k < 2 ? conv_->InMax() : conv_->OutMax());
    t.Rule[r] = {v[0], v[1], v[2], v[3]};
  }
  return CopyIfSame();
}

int TFrameDLine::SetDefault() {
  if (!HasChannel()) return -105;
  // Every channel of the conversion gets the same default set. The editor's rule becomes the full
  // range, 0..InMax onto 0..OutMax, which is where the next Add dialog opens.
  const tag_CHANNELRULES defaults = FnDefaultLineRules(conv_->inBits, conv_->outBits);
  for (int c = 0; c < conv_->channels; ++c) lines_[c] = defaults;
  editor_ = {0, conv_->InMax(), 0, conv_->OutMax()};
  return ShowValues();
}

int TFrameDLine::LoadTableFile(std::istream& in) {
  if (!HasChannel()) return -105;
  tag_CHANNELRULES file[4];
  // ReadLinFile either fills all four blocks or fails, and lines_ is only touched after it
  // succeeds, so a refused file changes nothing.
  if (int rc = mvtables::ReadLinFile(in, *conv_, file)) return rc;
  // Channels the conversion lacks keep their rules but take the file's count.
  for (int c = 0; c < 4; ++c) {
    if (c < conv_->channels)
      lines_[c] = file[c];
    else
      lines_[c].RuleCount = file[c].RuleCount;
  }
  if (int rc = CopyIfSame()) return rc;
  return ShowValues();
}

int TFrameDLine::SaveTableFile(std::string* text) {
  // The grid is read back first so the file holds what is shown; a failed read stops before any
  // text is produced.
  if (int rc = ReadControls()) return rc;
  *text = mvtables::WriteLinFile(*conv_, lines_);
  return 0;
}

// Rule numbers are 1-based here: grid row 0 is rule 1, and 0 means there is no current row.
// SelectRow takes the same numbering.
int TFrameDLine::SelectedRow() const {
  const int row = DepthGrid->currentRow();
  return row >= 0 ? row + 1 : 0;
}

void TFrameDLine::SelectRow(int row) {
  // A row out of range leaves the current cell alone. Otherwise the column is kept, falling back
  // to 0 when none is set.
  if (row >= 1 && row <= kMaxLineRules) DepthGrid->setCurrentCell(row - 1, DepthGrid->currentColumn() < 0 ? 0 : DepthGrid->currentColumn());
  UpdateActions();
}

// For example, with count 3, rule 3 enables Edit, Delete and Up but not Down, while row 4 (a blank
// row) leaves only Add enabled. Each button copies its action's state.
void TFrameDLine::UpdateActions() {
  const int count = Count();
  const int row = SelectedRow();
  AddAction->setEnabled(HasChannel() && count < kMaxLineRules);
  EditAction->setEnabled(row >= 1 && row <= count);
  DeleteAction->setEnabled(EditAction->isEnabled());
  UpPriAction->setEnabled(count > 1 && row >= 2 && row <= count);
  DownPriAction->setEnabled(count > 1 && row >= 1 && row <= count - 1);
  Button1->setEnabled(AddAction->isEnabled());
  Button2->setEnabled(EditAction->isEnabled());
  Button3->setEnabled(DeleteAction->isEnabled());
  Button4->setEnabled(UpPriAction->isEnabled());
  Button5->setEnabled(DownPriAction->isEnabled());
}

// The rule is only changed when the dialog is accepted. An empty maximum field reads as InMax or
// OutMax.
bool TFrameDLine::RunRuleDialog(tag_LINERULE* rule) {
  TLinearRangeDlg dialog(this);
  // Shown cut to the conversion, as the grid shows it.
  dialog.SetRule(CutRule(*rule, conv_->InMax(), conv_->OutMax()));
  if (dialog.exec() != QDialog::Accepted) return false;
  *rule = dialog.Rule(conv_->InMax(), conv_->OutMax());
  return true;
}

void TFrameDLine::AddActionExecute() {
  if (!HasChannel()) return mvdlg::ShowInfo(kNoTable);
  const int count = Count();
  // At the limit nothing happens, which also keeps copy_backward inside the array.
  if (count >= kMaxLineRules) return;
  tag_LINERULE rule = editor_;
  if (!RunRuleDialog(&rule)) return;
  // The new rule comes first: it has the highest priority.
  tag_CHANNELRULES& t = lines_[channel_];
  // Rules 1..count move down one place. With count 3, the old rules 1-3 become 2-4 and the new
  // rule is rule 1.
  std::copy_backward(t.Rule, t.Rule + count, t.Rule + count + 1);
  t.Rule[0] = rule;
  t.RuleCount = count + 1;
  if (!CopyAndShow(kNoShow)) return;
  // editor_ remembers the last rule entered so the next Add opens on it; it is only updated once
  // the change has been shown.
  editor_ = rule;
  SelectRow(1);
}

void TFrameDLine::EditActionExecute() {
  if (!HasChannel()) return mvdlg::ShowInfo(kNoTable);
  const int row = SelectedRow();
  if (row < 1 || row > Count()) return;
  // The dialog works on a copy; the stored rule is replaced only on OK.
  tag_LINERULE rule = lines_[channel_].Rule[row - 1];
  if (!RunRuleDialog(&rule)) return;
  lines_[channel_].Rule[row - 1] = rule;
  if (!CopyAndShow(kNoShow)) return;
  editor_ = rule;
  SelectRow(row);
}

void TFrameDLine::DeleteActionExecute() {
  if (!HasChannel()) return mvdlg::ShowInfo(kNoTable);
  const int row = SelectedRow();
  const int count = Count();
  if (row < 1 || row > count) return;
  tag_CHANNELRULES& t = lines_[channel_];
  // The rules after the deleted one move up one place and the freed last slot is zeroed. Deleting
  // rule 2 of 4 leaves the old rules 1, 3 and 4, with slot 4 cleared.
  std::copy(t.Rule + row, t.Rule + count, t.Rule + row - 1);
  t.Rule[count - 1] = tag_LINERULE{};
  t.RuleCount = count - 1;
  if (!CopyAndShow(kNoShow)) return;
  // The selection keeps its row number, which now holds the next rule. When the last rule goes, it
  // moves up one, unless that was rule 1, which stays selected as a blank row.
  SelectRow(row == count && row != 1 ? row - 1 : row);
}

void TFrameDLine::SwapWith(int offset) {
  if (!HasChannel()) return mvdlg::ShowInfo(kNoTable);
  const int row = SelectedRow();
  const int other = row + offset;
  // Both rows must name existing rules, so Up on rule 1 or Down on the last rule does nothing.
  // After the swap, the selection follows the moved rule.
  if (row < 1 || row > Count() || other < 1 || other > Count()) return;
  std::swap(lines_[channel_].Rule[row - 1], lines_[channel_].Rule[other - 1]);
  if (!CopyAndShow(kNoShow)) return;
  SelectRow(other);
}

void TFrameDLine::UpPriActionExecute() { SwapWith(-1); }

void TFrameDLine::DownPriActionExecute() { SwapWith(1); }
