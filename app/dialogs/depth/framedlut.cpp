// TFrameDLUT.
#include "mvdialogs/framedlut.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/offsetgaindlg.h"
#include "mvdialogs/tablefiles.h"
#include "mvdialogs/textconv.h"
#include "mvdialogs/wholecellgrid.h"
#include "mvkeyfilter/keyincheck.h"
#include "mvparams/depthdefaults.h"
#include "mvplatform/memblock.h"

using mvdlg::Named;

namespace {
// The grid always has 256 rows. With 16-bit input, page p (0..255) shows entries p×256 to
// p×256+255, so page 3 shows 768-1023. Otherwise the page is held at 0.
constexpr int kPageEntries = 256;
const QString kNoTable = QStringLiteral("テーブルデータを選択できませんでした。");
const QString kNoShow = QStringLiteral("画面に値を設定できませんでした。");
const QString kNoRead = QStringLiteral("画面の値を取得できませんでした。");

// Keeps everything but digits out of `edit`; the filter lives as long as the edit.
void AcceptDigitsOnly(QLineEdit* edit) {
  auto* check = new clsKeyInCheck;
  check->setParent(edit);
  check->SetHandle(edit);
}

// The grid's in-place editor takes digits only. Tab in it keeps what was
// typed and leaves the grid for the next control, as Tab on the grid itself
// does (mvdlg::TabLeavesGrid).
class DigitsDelegate : public QStyledItemDelegate {
 public:
  explicit DigitsDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* editor = new QLineEdit(parent);
    AcceptDigitsOnly(editor);
    return editor;
  }

 protected:
  // Tab or Shift+Tab without Ctrl or Alt commits the text before closing the editor, so nothing
  // typed is lost. A new Tab is then sent to the view, whose own Tab handling moves focus on. The
  // original key is swallowed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor != nullptr && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        emit commitData(editor);
        emit closeEditor(editor, NoHint);  // the focus goes back to the grid
        // The new event keeps the key and modifiers, so Shift+Tab still goes backwards.
        QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(view_, &tab);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  QAbstractItemView* view_;
};

// The table grid: its input column is fixed, so the current cell never
// rests there, and typing always goes into an output value (on the input
// column it would search the rows instead). Arrows, Home and the like stay
// in the output column; the grid entered by Tab, Shift+Tab or its mnemonic,
// or a click on an input value, stands on the output value of that row.
// The grid shows one current cell: the selection is that cell, whatever
// key or click (with Ctrl or Shift too) moved it there.
class TableGridView : public mvdlg::WholeCellGrid<QTableWidget> {
 public:
  TableGridView(int rows, int columns) : WholeCellGrid(rows, columns) {
    setSelectionMode(QAbstractItemView::SingleSelection);
  }

 protected:
  // Each click or key, Ctrl or Shift included, clears the selection and selects just the new
  // index, so the selection never grows past one cell. An invalid index leaves it unchanged.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent*) const override {
    return index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
  }
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    // Wherever the base move lands, the result is put on the same row's output column.
    return OutputCell(WholeCellGrid::moveCursor(action, modifiers));
  }
  // Focus arriving, or a click on an input value, can leave the current cell on the input column;
  // it is then moved to the output cell of that row.
  void focusInEvent(QFocusEvent* event) override {
    WholeCellGrid::focusInEvent(event);
    KeepToOutputColumn();
  }
  void mousePressEvent(QMouseEvent* event) override {
    WholeCellGrid::mousePressEvent(event);
    KeepToOutputColumn();
  }

 private:
  static constexpr int kOutputColumn = 1;
  // An invalid index stays invalid, so a move with nowhere to go is still a no-op.
  QModelIndex OutputCell(const QModelIndex& index) const {
    return index.isValid() ? model()->index(index.row(), kOutputColumn, index.parent()) : index;
  }
  void KeepToOutputColumn() {
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() != kOutputColumn) setCurrentIndex(OutputCell(current));
  }
};
}  // namespace

TFrameDLUT::TFrameDLUT(QWidget* parent) : TDepthFrame(parent) {
  setObjectName(QStringLiteral("FrameDLUT"));
  GroupBox1 = Named(new QGroupBox(QStringLiteral("LUT(&A)")), "GroupBox1");
  DepthGrid = Named<QTableWidget>(new TableGridView(kPageEntries, 2), "DepthGrid");
  DepthGrid->setHorizontalHeaderLabels({QStringLiteral("入力値"), QStringLiteral("出力値")});
  DepthGrid->verticalHeader()->hide();
  // The two columns share the grid's width: no empty band beside them.
  DepthGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  DepthGrid->verticalHeader()->setDefaultSectionSize(20);
  // The header plus 16 rows of 20 pixels; the other rows scroll.
  DepthGrid->setMinimumHeight(DepthGrid->horizontalHeader()->sizeHint().height() + 16 * 20 + 4);
  // Only the output column gets the digits editor. The input items carry only ItemIsEnabled, so
  // they can be neither edited nor selected.
  DepthGrid->setItemDelegateForColumn(1, new DigitsDelegate(DepthGrid));
  // Typing on the current output cell starts an edit at once.
  DepthGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  mvdlg::TabLeavesGrid(DepthGrid);  // 256 rows are no place to walk through with Tab
  for (int r = 0; r < kPageEntries; ++r) {
    auto* input = new QTableWidgetItem;
    input->setFlags(Qt::ItemIsEnabled);  // the fixed column
    input->setBackground(palette().button());
    DepthGrid->setItem(r, 0, input);
    DepthGrid->setItem(r, 1, new QTableWidgetItem);
  }
  (new QVBoxLayout(GroupBox1))->addWidget(DepthGrid);

  GroupBox2 = Named(new QGroupBox(QStringLiteral("フィル(&L)")), "GroupBox2");
  FillEdit = Named(new QLineEdit, "FillEdit");
  AcceptDigitsOnly(FillEdit);
  FillButton = Named(new QPushButton(QStringLiteral("セット(&G)")), "FillButton");
  auto* fill = new QHBoxLayout(GroupBox2);
  fill->addWidget(FillEdit);
  fill->addWidget(FillButton);

  GroupBox3 = Named(new QGroupBox(QStringLiteral("ツール(&T)")), "GroupBox3");
  ExprButton = Named(new QPushButton(QStringLiteral("式.(&E)...")), "ExprButton");
  InverseButton = Named(new QPushButton(QStringLiteral("反転(&I)")), "InverseButton");
  auto* tools = new QHBoxLayout(GroupBox3);
  tools->addWidget(ExprButton);
  tools->addWidget(InverseButton);

  PageGroupBox = Named(new QGroupBox(QStringLiteral("表示範囲(&R)")), "PageGroupBox");
  PageLabel = Named(new QLabel(QStringLiteral("0-255")), "PageLabel");
  PageUpDown = Named(new QSpinBox, "PageUpDown");
  PageUpDown->setRange(0, 255);
  PageUpDown->setWrapping(false);
  PageUpDown->setKeyboardTracking(false);
  PageTrackBar = Named(new QSlider(Qt::Horizontal), "PageTrackBar");
  PageTrackBar->setRange(0, 255);
  auto* page = new QGridLayout(PageGroupBox);
  page->addWidget(PageLabel, 0, 0);
  page->addWidget(PageUpDown, 0, 1);
  page->addWidget(PageTrackBar, 1, 0, 1, 2);

  auto* side = new QVBoxLayout;
  side->addWidget(GroupBox2);
  side->addWidget(GroupBox3);
  side->addWidget(PageGroupBox);
  side->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(GroupBox1);
  layout->addLayout(side);

  connect(FillButton, &QPushButton::clicked, this, [this] { FillButtonClick(); });
  connect(ExprButton, &QPushButton::clicked, this, [this] { ExprButtonClick(); });
  connect(InverseButton, &QPushButton::clicked, this, [this] { InverseButtonClick(); });
  // ShowValues moves both controls with their signals blocked, so these
  // come from the user only.
  connect(PageUpDown, &QSpinBox::valueChanged, this, [this](int p) { PageChange(p); });
  connect(PageTrackBar, &QSlider::valueChanged, this, [this](int p) { PageChange(p); });
  // Run once so the page box's visibility matches the conversion from the start.
  ConversionChanged();
}

TFrameDLUT::~TFrameDLUT() = default;

// The page box is shown only for 16-bit input.
void TFrameDLUT::ConversionChanged() { PageGroupBox->setVisible(conv_->inBits == 16); }

void TFrameDLUT::TakeRecord(const tag_DEPTHPRM& record) {
  // Only the four table pointers are copied, so entries written through them land in the blocks
  // the record points to.
  std::memcpy(lut_, record.Lut, sizeof lut_);
  fill_ = record.LUT_FillValue;
  page_ = record.LUT_Page;
  gain_ = record.LUT_Gain;
  offset_ = record.LUT_Offset;
  name_ = record.LUT_Name;
}

void TFrameDLUT::GetRecord(tag_DEPTHPRM* record) const {
  std::memcpy(record->Lut, lut_, sizeof lut_);
  record->LUT_FillValue = fill_;
  record->LUT_Page = page_;
  record->LUT_Gain = gain_;
  record->LUT_Offset = offset_;
  record->LUT_Name = name_;
}

// Gives null for a channel outside 0..3, a missing block, or a block smaller than TableBytes().
// Each read and write of entries goes through it.
void* TFrameDLUT::Table(int channel) const {
  if (channel < 0 || channel > 3 || lut_[channel] == nullptr) return nullptr;
  // Never more than the block holds, whatever the conversion says.
  if (MemSize(MemHandle(lut_[channel])) < static_cast<size_t>(conv_->TableBytes())) return nullptr;
  return lut_[channel];
}

// False as soon as one of the conversion's channels lacks a usable block; loading and saving a
// file need all of them.
bool TFrameDLUT::AllTables() const {
  for (int c = 0; c < conv_->channels; ++c)
    if (Table(c) == nullptr) return false;
  return true;
}

uint32_t TFrameDLUT::Entry(int channel, int i) const {
  const void* t = Table(channel);
  if (t == nullptr || i < 0 || i >= conv_->Entries()) return 0;
  // Out-of-range indexes and missing blocks read as 0. Entries are 16-bit when the output is 16
  // bits, 8-bit otherwise.
  return conv_->outBits == 16 ? static_cast<const uint16_t*>(t)[i] : static_cast<const uint8_t*>(t)[i];
}

// No bounds check is made here. The value is narrowed to the entry width, so callers cut it to
// OutMax first.
void TFrameDLUT::SetEntry(void* table, int i, uint32_t value) const {
  if (conv_->outBits == 16)
    static_cast<uint16_t*>(table)[i] = static_cast<uint16_t>(value);
  else
    static_cast<uint8_t*>(table)[i] = static_cast<uint8_t>(value);
}

void TFrameDLUT::CopyChannel(int to) {
  void* from = Table(channel_);
  void* dst = Table(to);
  // Nothing is copied unless both blocks pass Table's size check.
  if (from && dst) std::memcpy(dst, from, static_cast<size_t>(conv_->TableBytes()));
}

int TFrameDLUT::ShowValues() {
  if (!HasChannel()) return -105;
  // The page and the fill value are kept inside their ranges before use.
  page_ = conv_->inBits == 16 ? std::clamp(page_, 0, 255) : 0;
  fill_ = std::clamp<int64_t>(fill_, 0, conv_->OutMax());
  // shownPage_ records which page the grid now holds. ReadControls writes the grid back to that
  // page even after the page controls have moved on.
  shownPage_ = page_;
  FillEdit->setText(QString::number(fill_));
  const int first = shownPage_ * kPageEntries;
  // For example, page 2 gives a first entry of 512 and the label "512-767".
  PageLabel->setText(QStringLiteral("%1-%2").arg(first).arg(first + kPageEntries - 1));
  {
    const QSignalBlocker a(PageUpDown), b(PageTrackBar);
    PageUpDown->setValue(shownPage_);
    PageTrackBar->setValue(shownPage_);
  }
  // Without a usable block the output column is blank, and ReadControls then writes nothing back.
  const bool hasTable = Table(channel_) != nullptr;
  for (int r = 0; r < kPageEntries; ++r) {
    DepthGrid->item(r, 0)->setText(QString::number(first + r));
    DepthGrid->item(r, 1)->setText(hasTable ? QString::number(Entry(channel_, first + r)) : QString());
  }
  return 0;
}

int TFrameDLUT::ReadControls() {
  if (!HasChannel()) return -105;
  mvdlg::CommitOpenEditors(this);  // a cell still being typed counts
  // The grid belongs to the page it shows, whatever the page controls say now.
  if (void* t = Table(channel_)) {
    const int first = shownPage_ * kPageEntries;
    for (int r = 0; r < kPageEntries; ++r) {
      QTableWidgetItem* cell = DepthGrid->item(r, 1);
      // Non-numbers read as 0 and each value is cut to OutMax; with an OutMax() of 255, a typed
      // 300 is stored and shown as 255. The cell is only rewritten when its text differs.
      const uint32_t v = std::min(mvdlg::UnsignedText(cell->text(), 0), conv_->OutMax());
      const QString text = QString::number(v);
      if (cell->text() != text) cell->setText(text);
      SetEntry(t, first + r, v);
    }
  }
  if (int rc = CopyIfSame()) return rc;
  // page_ and fill_ are only updated once CopyIfSame has succeeded.
  page_ = shownPage_;
  fill_ = static_cast<int32_t>(std::min(mvdlg::UnsignedText(FillEdit->text(), 0), conv_->OutMax()));
  return 0;
}

void TFrameDLUT::PageChange(int page) {
  // The same page needs no read or redraw.
  if (page == shownPage_) return;
  // The shown page is stored before switching so its edits are kept. If that fails, the page is
  // not changed.
  if (ReadControls() != 0) return mvdlg::ShowInfo(kNoRead);
  page_ = page;
  if (ShowValues() != 0) mvdlg::ShowInfo(kNoShow);
}

void TFrameDLUT::FillButtonClick() {
  void* t = Table(channel_);
  if (t == nullptr) return mvdlg::ShowInfo(kNoTable);
  // Every entry of the current channel's table is filled, not only the shown page; fill_ keeps the
  // value for the record.
  const uint32_t v = std::min(mvdlg::UnsignedText(FillEdit->text(), 0), conv_->OutMax());
  for (int i = 0; i < conv_->Entries(); ++i) SetEntry(t, i, v);
  fill_ = static_cast<int32_t>(v);
  CopyAndShow(kNoShow);
}

void TFrameDLUT::ExprButtonClick() {
  void* t = Table(channel_);
  if (t == nullptr) return mvdlg::ShowInfo(kNoTable);
  TOffsetGainDlg dialog(this);
  // The last gain and offset are shown again and are kept after OK, so the dialog reopens on them.
  dialog.GainEdit->setText(mvdlg::FloatToText(gain_));
  dialog.OffsetEdit->setText(mvdlg::FloatToText(offset_));
  if (dialog.exec() != QDialog::Accepted) return;
  double gain = 1.0, offset = 0.0;
  mvdlg::TextToFloat(dialog.GainEdit->text(), &gain);
  mvdlg::TextToFloat(dialog.OffsetEdit->text(), &offset);
  // Every entry of the table is recomputed, not only the shown page.
  for (int i = 0; i < conv_->Entries(); ++i) SetEntry(t, i, mvtables::LinearEntry(i, gain, offset, conv_->OutMax()));
  gain_ = gain;
  offset_ = offset;
  CopyAndShow(kNoShow);
}

void TFrameDLUT::InverseButtonClick() {
  // The grid is read back first so that edited cells are inverted too. Each entry v becomes OutMax
  // - v, so 10 becomes 245 when OutMax() is 255.
  if (ReadControls() != 0) return mvdlg::ShowInfo(kNoRead);
  void* t = Table(channel_);
  if (t == nullptr) return mvdlg::ShowInfo(kNoTable);
  for (int i = 0; i < conv_->Entries(); ++i) SetEntry(t, i, conv_->OutMax() - Entry(channel_, i));
  CopyAndShow(kNoShow);
}

int TFrameDLUT::SetDefault() {
  void* t = Table(channel_);
  if (!HasChannel() || t == nullptr) return -105;
  const double gain = FnDefaultLutGain(conv_->inBits, conv_->outBits);
  // The current channel is set from the default gain with no offset, then copied to the others,
  // before the saved fill, gain and offset are reset.
  for (int i = 0; i < conv_->Entries(); ++i) SetEntry(t, i, mvtables::LinearEntry(i, gain, 0.0, conv_->OutMax()));
  if (int rc = CopyToAll()) return rc;
  fill_ = 0;
  gain_ = gain;
  offset_ = 0.0;
  return ShowValues();
}

int TFrameDLUT::LoadTableFile(std::istream& in) {
  if (!HasChannel() || !AllTables()) return -105;
  std::vector<uint32_t> entries[4];
  // The file is read in full before any entry is written, so a refused file leaves the tables as
  // they were.
  if (int rc = mvtables::ReadLutFile(in, *conv_, entries)) return rc;
  // What the file gives replaces its entries; the others stay as they were.
  for (int c = 0; c < conv_->channels; ++c) {
    void* t = Table(c);
    for (size_t i = 0; i < entries[c].size(); ++i) SetEntry(t, static_cast<int>(i), entries[c][i]);
  }
  if (int rc = CopyIfSame()) return rc;
  return ShowValues();
}

int TFrameDLUT::SaveTableFile(std::string* text) {
  if (int rc = ReadControls()) return rc;
  if (!AllTables()) return -105;
  const void* tables[4] = {};
  // Slots past the conversion's channels stay null.
  for (int c = 0; c < conv_->channels; ++c) tables[c] = Table(c);
  *text = mvtables::WriteLutFile(*conv_, tables);
  return 0;
}
