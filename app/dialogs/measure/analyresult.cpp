// TFormAnalyResult.
#include "mvdialogs/analyresult.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>

#include "mvdialogs/csvsave.h"
#include "mvdialogs/dlgcommon.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/csvfile.h"
#include "mvplatform/incomplete_write.h"
#include "mvplatform/msgbox.h"
#include "mvplatform/usermessages.h"
#include "mvplatform/windowplace.h"
#include "result_grid_view.h"

using mvdlg::Named;

namespace {
// Each of the 256 levels gets four int32 values, which SelectionStep reads as box[0..3]. That
// makes 256 × 4 × 4 = 4096 bytes.
constexpr size_t kBoxBytes = 256 * 4 * sizeof(int32_t);

// This gives the parent directory of `path`; for "a/b/c.ini" it is "a/b". It sets the first folder
// offered for saving.
std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }
}  // namespace

// The grid's view of the table: the header row as the horizontal header,
// column 0 a fixed column. Its cells are disabled, so no key, first focus or
// click makes one of them current; they show in the button face with the
// button text rather than greyed out. A table of column 0 alone has no
// fixed column.
class ResultGridModel : public QAbstractTableModel {
 public:
  explicit ResultGridModel(QObject* parent) : QAbstractTableModel(parent) {}
  // The model keeps only a pointer to the table, so the table must outlive it or be replaced with
  // nullptr first, as the destructor does.
  void SetTable(const TResultTable* table) {
    beginResetModel();
    table_ = table;
    endResetModel();
  }
  // Only data rows count here, because table row 0 is shown as the horizontal header.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() || !table_ ? 0 : table_->rows; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() || !table_ ? 0 : table_->Columns();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!table_ || !index.isValid()) return {};
    // Model row r shows table row r + 1, since table row 0 is the header.
    if (role == Qt::DisplayRole) return QString::fromStdString(table_->Cell(index.column(), index.row() + 1));
    // Column 0 uses the button colours of the application palette.
    if (role == Qt::BackgroundRole && index.column() == 0) return QApplication::palette().button();
    if (role == Qt::ForegroundRole && index.column() == 0) return QApplication::palette().buttonText();
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  // The vertical header is hidden, so only the horizontal one gets text.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (!table_ || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromStdString(table_->Cell(section, 0));
  }
  // The fixed column 0 gets no flags at all. A lone column 0 is enabled but not selectable, and
  // every other column is enabled and selectable.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid() || IsFixed(index)) return Qt::NoItemFlags;
    return index.column() == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

 private:
  // Column 0 counts as fixed only when at least one other column follows it.
  bool IsFixed(const QModelIndex& index) const { return index.column() == 0 && table_ && table_->Columns() > 1; }

  const TResultTable* table_ = nullptr;
};

TFormAnalyResult::TFormAnalyResult(HWINDOW owner, const std::string& iniPath)
    : QWidget(qobject_cast<QWidget*>(WindowObject(owner)), Qt::Window),
      owner_(owner),
      iniPath_(iniPath),
      saveFolder_(FolderOf(iniPath)) {
  setObjectName(QStringLiteral("FormAnalyResult"));
  setWindowTitle(QStringLiteral("画像解析結果"));
  setFont(mvdlg::DialogFont());

  ResultGrid = Named(new ResultGridView, "ResultGrid");
  model_ = new ResultGridModel(this);
  ResultGrid->setModel(model_);
  ResultGrid->verticalHeader()->hide();
  // Each row is the font height plus 6 pixels.
  ResultGrid->verticalHeader()->setDefaultSectionSize(ResultGrid->fontMetrics().height() + 6);
  ResultGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  ResultGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ResultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ResultGrid->setWordWrap(false);
  // One stop on the way through the window: the arrow keys move the current
  // cell, Tab goes on to 保存 and 閉じる.
  mvdlg::TabLeavesGrid(ResultGrid);

  Panel5 = Named(new QWidget, "Panel5");
  DispSelLabelCheck = Named(new QCheckBox(QStringLiteral("選択画素値を2値化して表示(&A)")), "DispSelLabelCheck");
  InversePalleteCheckBox =
      Named(new QCheckBox(QStringLiteral("グレースケールを反転して表示(&I)")), "InversePalleteCheckBox");
  auto* p5 = new QHBoxLayout(Panel5);
  p5->setContentsMargins(4, 2, 4, 2);
  p5->addWidget(DispSelLabelCheck);
  p5->addWidget(InversePalleteCheckBox);
  p5->addStretch();
  // Panel5 stays hidden until ShowColor shows it.
  Panel5->setVisible(false);

  Panel6 = Named(new QWidget, "Panel6");
  ShowFrontCheck = Named(new QCheckBox(QStringLiteral("前面に表示(&F)")), "ShowFrontCheck");
  // The hidden check still works: ticking it at the end of the constructor keeps the window in
  // front.
  ShowFrontCheck->setVisible(false);
  Button1 = Named(new QPushButton(QStringLiteral("閉じる(&C)")), "Button1");
  Button2 = Named(new QPushButton(QStringLiteral("保存(&S)...")), "Button2");
  // Enter on a focused button clicks it, as in a dialog.
  for (QPushButton* b : {Button1, Button2}) b->setAutoDefault(true);
  auto* p6 = new QHBoxLayout(Panel6);
  p6->setContentsMargins(4, 2, 4, 4);
  p6->addWidget(ShowFrontCheck);
  p6->addStretch();
  p6->addWidget(Button2);
  p6->addWidget(Button1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel5);
  layout->addWidget(ResultGrid, 1);
  layout->addWidget(Panel6);
  resize(560, 420);

  // SelectionStep gets the 1-based grid row, and only when the row changes. Moving between columns
  // of one row sends nothing, and nothing is sent while a table is being filled.
  connect(ResultGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            if (!filling_ && current.row() != previous.row()) SelectionStep(current.row() + 1);
          });
  // Toggling either box re-sends for the current row. With no current cell, CurrentRow gives 0 and
  // SelectionStep returns at once.
  for (QCheckBox* box : {DispSelLabelCheck, InversePalleteCheckBox})
    connect(box, &QCheckBox::toggled, this, [this] {
      if (!filling_) SelectionStep(CurrentRow());
    });
  connect(ShowFrontCheck, &QCheckBox::toggled, this, [this] { ShowFrontCheckClick(); });
  // Closing goes through closeEvent, which frees the box copy and tells the owner.
  connect(Button1, &QPushButton::clicked, this, &QWidget::close);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  // FormCreate: the stored place, then always in front.
  // Without one it opens beside the main window, clear of its menu.
  if (!WindowPlaceRestore(this, iniPath_.c_str(), "sys", "resultwindow")) WindowMoveBesideOwner(this);
  // The box starts unticked, so this emits toggled and ShowFrontCheckClick keeps the window in
  // front.
  ShowFrontCheck->setChecked(true);
}

// The box copy is freed and the window place is stored under "sys"/"resultwindow" for the next
// opening.
TFormAnalyResult::~TFormAnalyResult() {
  FreeBoxes();
  WindowPlaceStore(this, iniPath_.c_str(), "sys", "resultwindow");
  // The table goes before the widgets: closing a shown window still asks
  // the grid's header for its texts.
  model_->SetTable(nullptr);
}

// The table is moved into table_, which the model points at. widths must hold an entry for every
// column.
void TFormAnalyResult::SetTable(TResultTable table) {
  table_ = std::move(table);
  model_->SetTable(&table_);
  QHeaderView* header = ResultGrid->horizontalHeader();
  for (int c = 0; c < table_.Columns(); ++c) header->resizeSection(c, table_.widths[static_cast<size_t>(c)]);
  // Long coordinates and large sums need more than the designed widths.
  static_cast<ResultGridView*>(ResultGrid)->WidenColumnsToValues();
}

void TFormAnalyResult::ShowLocation(const tag_ANALYLOCPRM& record) {
  kind_ = View::Location;
  Panel5->setVisible(false);
  BusyCursor busy;
  // filling_ keeps the model reset and its current-cell changes from reaching SelectionStep.
  filling_ = true;
  SetTable(LocationTable(record));
  filling_ = false;
}

void TFormAnalyResult::ShowColor(const tag_ANALYCOLPRM& record) {
  // Closing must release the feature results whatever happens below.
  kind_ = View::Color;
  // The block holds a copy of the 4096 bytes of boxes. If it cannot be locked, it is freed again
  // and no table is set, although kind_ is already Color.
  boxBlock_ = MemAlloc(kBoxBytes);
  auto* copy = static_cast<int32_t*>(MemLock(boxBlock_));
  if (copy == nullptr) {
    FreeBoxes();
    return;  // the grid stays empty
  }
  // Boxes are copied only when the record has them. With boxes_ null, SelectionStep still sends
  // the highlight but never centres.
  if (record.Result[1]) std::memcpy(copy, record.Result[1], kBoxBytes);
  boxes_ = record.Result[1] ? copy : nullptr;
  filling_ = true;
  // The box is ticked while filling_ is set, so its toggled signal sends nothing.
  DispSelLabelCheck->setChecked(true);
  Panel5->setVisible(true);
  BusyCursor busy;
  SetTable(ColorTable(record));
  filling_ = false;
}

// This gives the 1-based grid row of the current cell, or 0 when there is none.
int TFormAnalyResult::CurrentRow() const {
  const QModelIndex index = ResultGrid->currentIndex();
  return index.isValid() ? index.row() + 1 : 0;
}

void TFormAnalyResult::SelectRow(int row) {
  const QModelIndex current = ResultGrid->currentIndex();
  // The current column is kept. Without a current cell, column 1 (the first one that is not fixed)
  // is chosen, or column 0 when it stands alone.
  const int column = current.isValid() ? current.column() : table_.Columns() > 1 ? 1 : 0;
  ResultGrid->setCurrentIndex(model_->index(row - 1, column));
}

void TFormAnalyResult::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shows from the window system, such as a restore, are spontaneous and do not reset the current
  // row.
  if (!event->spontaneous()) FormShow();
}

void TFormAnalyResult::FormShow() {
  // The keyboard starts in the grid, in both views.
  ResultGrid->setFocus(Qt::OtherFocusReason);
  // An empty table gets the focus only.
  if (table_.rows == 0) return;
  filling_ = true;
  // The first data row becomes current under filling_; the one highlight for it follows below.
  ResultGrid->setCurrentIndex(model_->index(0, table_.Columns() > 1 ? 1 : 0));
  filling_ = false;
  if (kind_ == View::Color && DispSelLabelCheck->isChecked()) SelectionStep(1);
}

void TFormAnalyResult::SelectionStep(int row) {
  // SelectionStep acts only for the feature view with a box block and a row within the table.
  if (kind_ != View::Color || boxBlock_ == nullptr || row < 1 || row > table_.rows) return;
  int level = -1;
  if (DispSelLabelCheck->isChecked()) {
    // With the 2-row table, row 1 is level 0 and row 2 is level 255. Otherwise row r is level r −
    // 1, so row 256 is level 255. Level -1 is sent when the box is unticked.
    level = table_.rows == 2 ? 255 * row - 255 : row - 1;
    const int32_t* box = boxes_ ? boxes_ + level * 4 : nullptr;
    // A negative third value means the level has no box. Otherwise the owner is centred on the
    // midpoints: values 10, 20, 30, 60 give (20, 40).
    if (box && box[2] >= 0)
      SendMessage(owner_, UM_CENTERON, box[0] + (box[2] - box[0]) / 2, box[1] + (box[3] - box[1]) / 2);
  }
  // The level and the inverse flag go to the owner on every step, even when nothing was centred.
  SendMessage(owner_, UM_HIGHLIGHTVALUE, level, InversePalleteCheckBox->isChecked() ? 1 : 0);
}

void TFormAnalyResult::ShowFrontCheckClick() { mvdlg::KeepInFront(this, ShowFrontCheck->isChecked()); }

void TFormAnalyResult::closeEvent(QCloseEvent* event) {
  // FormCloseQuery: never refused.
  FreeBoxes();
  // The owner is told at most once, and only after a view was shown. The last parameter is 1 for
  // features and 0 for projections.
  if (!closed_ && kind_ != View::None) {
    closed_ = true;
    PostMessage(owner_, UM_RESULTCLOSED, 0, kind_ == View::Color ? 1 : 0);
  }
  event->accept();
}

// A second call does nothing, because the first one clears boxBlock_ through MemFree's result.
void TFormAnalyResult::FreeBoxes() {
  if (boxBlock_ == nullptr) return;
  MemUnlock(boxBlock_);
  boxBlock_ = MemFree(boxBlock_);
  boxes_ = nullptr;
}

void TFormAnalyResult::Button2Click() {
  std::string path;
  // Cancelling the file dialog ends the save with nothing written.
  if (!mvdlg::AskCsvPath("", saveFolder_, &path)) return;
  int error;
  // The watch is set up before writing, and its Note is appended to the error text.
  const IncompleteWriteWatch incomplete;
  {
    // The busy cursor lasts only for the write, so any message box shows the normal cursor.
    BusyCursor busy;
    error = CsvFileWrite(path, table_.Csv());
  }
  if (error != 0) {
    const std::string text = path + "\n\n" + SystemErrorText(error) + incomplete.Note();
    MessageBoxShow(text.c_str(), nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK);
    return;
  }
  // Only a successful save moves the folder offered next time.
  saveFolder_ = FolderOf(path);
}
