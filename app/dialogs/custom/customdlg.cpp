// TCustomOptDlg.
#include "mvdialogs/customdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/postprocframe.h"
#include "mvdialogs/regularfile.h"
#include "mvdialogs/textconv.h"
#include "mvdialogs/wholecellgrid.h"
#include "mvplatform/beep.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/filedialog.h"
#include "mvplatform/fileio.h"
#include "mvplatform/incomplete_write.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;
using mvkernel::Index;
using mvkernel::kHalfMax;

namespace {

const char* const kBadCellMessage = "いずれかのセルは浮動小数点数ではありません。";
const char* const kBadFillMessage = "全てにXをセットは浮動小数点数ではありません。";
const char* const kShortFileMessage = "行数が不足しています。";
const char* const kBadFileMessage = "オペレータファイルの形式が正しくありません。";
const char* const kWriteFailedMessage = "書き出しに失敗しました。";

// A file message: the path, an empty line, then the reason.
QString FileMessage(const std::string& path, const QString& reason) {
  return QString::fromStdString(path) + QStringLiteral("\n\n") + reason;
}

QString SystemText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Tab and Shift+Tab, with or without Ctrl: whether `event` is one, and its way.
bool IsTabKey(const QKeyEvent* event, bool* forward) {
  if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) return false;
  *forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
  return true;
}

// The kernel grid keeps Tab for its cells: Tab and Shift+Tab walk them row
// by row, and go on to the next (previous) control of the dialog from the
// last (first) cell instead of wrapping round. Ctrl+Tab and Ctrl+Shift+Tab
// leave it at once from any cell. Tab into the grid starts on its first
// cell, Shift+Tab into it on its last, so the whole kernel is walked.
//
// Each column is as wide as its widest coefficient, and at least as wide as
// a cell of a few digits, so that a value typed or loaded with many digits
// (1/9 shows as 0.1111111111111111) reads whole. A change of cell texts fits
// the columns once the event loop turns, however many cells changed.
class KernelGridView : public mvdlg::WholeCellGrid<QTableWidget> {
 public:
  static constexpr int kLeastCellWidth = 40;

  explicit KernelGridView(QWidget* parent) : WholeCellGrid(parent) {
    horizontalHeader()->setDefaultSectionSize(kLeastCellWidth);
    connect(this, &QTableWidget::itemChanged, this, [this] {
      if (fitQueued_) return;
      fitQueued_ = true;
      QTimer::singleShot(0, this, [this] {
        fitQueued_ = false;
        FitColumnsToValues();
      });
    });
  }

  void FitColumnsToValues() {
    for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, std::max(kLeastCellWidth, WidthOfValues(c)));
  }

  // Whether Tab that way (with `modifiers`) takes the focus out of the grid.
  bool TabLeaves(bool forward, Qt::KeyboardModifiers modifiers) const {
    if (modifiers & Qt::ControlModifier) return true;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return false;
    return forward ? current.row() == rowCount() - 1 && current.column() == columnCount() - 1
                   : current.row() == 0 && current.column() == 0;
  }
  // The focus goes to the next (previous) control of the dialog.
  void Leave(bool forward) { QWidget::focusNextPrevChild(forward); }

 protected:
  // Tab and Shift+Tab on the grid itself.
  bool focusNextPrevChild(bool next) override {
    if (TabLeaves(next, Qt::NoModifier)) return QWidget::focusNextPrevChild(next);
    return WholeCellGrid::focusNextPrevChild(next);
  }
  // Ctrl+Tab and Ctrl+Shift+Tab reach the grid as keys.
  void keyPressEvent(QKeyEvent* event) override {
    bool forward = true;
    if (IsTabKey(event, &forward) && (event->modifiers() & Qt::ControlModifier)) {
      Leave(forward);
      return;
    }
    WholeCellGrid::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    if (rowCount() > 0 && columnCount() > 0) {
      if (event->reason() == Qt::TabFocusReason) setCurrentCell(0, 0);
      if (event->reason() == Qt::BacktabFocusReason) setCurrentCell(rowCount() - 1, columnCount() - 1);
    }
    WholeCellGrid::focusInEvent(event);
  }

 private:
  bool fitQueued_ = false;
};

// The cells' editor as the standard delegate makes it, announced once made.
// Tab in it keeps what was typed and goes to the next cell, as the standard
// delegate does; where Tab leaves the grid, the editor closes first.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(KernelGridView* grid, std::function<void(QLineEdit*)> created)
      : QStyledItemDelegate(grid), grid_(grid), created_(std::move(created)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) created_(edit);
    return editor;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(watched);
    bool forward = true;
    if (editor != nullptr && event->type() == QEvent::KeyPress &&
        IsTabKey(static_cast<QKeyEvent*>(event), &forward) &&
        grid_->TabLeaves(forward, static_cast<QKeyEvent*>(event)->modifiers())) {
      emit commitData(editor);
      emit closeEditor(editor, NoHint);  // the focus goes back to the grid
      grid_->Leave(forward);
      return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

 private:
  KernelGridView* grid_;
  std::function<void(QLineEdit*)> created_;
};

}  // namespace

TCustomOptDlg::TCustomOptDlg(HWINDOW owner) : TRecordOptDlg(owner, QStringLiteral("カスタムフィルタ オプション")) {
  setObjectName(QStringLiteral("CustomOptDlg"));
  GroupBox4 = Named(new QGroupBox(QStringLiteral("オペレータ(&G)")), "GroupBox4");
  auto* grid = new KernelGridView(GroupBox4);
  OprGrid = Named<QTableWidget>(grid, "OprGrid");
  OprGrid->setItemDelegate(new CellDelegate(grid, [this](QLineEdit* e) { CellEditorCreated(e); }));
  OprGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  OprGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  OprGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  OprGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  OprGrid->verticalHeader()->setDefaultSectionSize(20);
  OprGrid->verticalHeader()->setFixedWidth(28);
  // At least seven cells each way; the grid grows with the dialog and scrolls.
  OprGrid->setMinimumSize(28 + 7 * KernelGridView::kLeastCellWidth + 24, 24 + 7 * 20 + 24);
  OprGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  Label6 = Named(new QLabel(QStringLiteral("全てに")), "Label6");
  FillEdit = Named(new QLineEdit(QStringLiteral("0")), "FillEdit");
  FillEdit->setMaximumWidth(80);
  Label7 = Named(new QLabel(QStringLiteral("を")), "Label7");
  FillButton = Named(new QPushButton(QStringLiteral("セット(&T)")), "FillButton");
  OpenBitBtn = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QString()), "OpenBitBtn");
  SaveBitBtn = Named(new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString()), "SaveBitBtn");
  // Pictures alone: the tip names what each does.
  OpenBitBtn->setToolTip(QStringLiteral("オペレータファイルを開く"));
  SaveBitBtn->setToolTip(QStringLiteral("オペレータファイルを保存"));
  QGroupBox* sizeGroup = MakeSizeGroup(&SizeComboBox);
  AutoCorrectRadioG = Named(new TRadioGroup(QStringLiteral("オペレータの自動調整(&E)"),
                                            {QStringLiteral("しない"), QStringLiteral("ゲインを調整（総和 =1)"),
                                             QStringLiteral("(0,0) の係数を調整（総和 = 0）")}),
                            "AutoCorrectRadioG");
  OuterRadioG = MakeBorderRadioGroup();
  frame_ = PostProcFrame1 = new TPostProcFrame;
  PreviewButton = MakePreviewButton("PreviewButton");

  auto* fill = new QHBoxLayout;
  fill->addWidget(Label6);
  fill->addWidget(FillEdit);
  fill->addWidget(Label7);
  fill->addWidget(FillButton);
  fill->addStretch();
  fill->addWidget(OpenBitBtn);
  fill->addWidget(SaveBitBtn);
  auto* gridBox = new QVBoxLayout(GroupBox4);
  gridBox->addWidget(OprGrid);
  gridBox->addLayout(fill);
  auto* choices = new QVBoxLayout;
  choices->addWidget(sizeGroup);
  choices->addWidget(AutoCorrectRadioG);
  choices->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(GroupBox4, 1);
  top->addLayout(choices);
  auto* content = new QVBoxLayout;
  content->addLayout(top, 1);
  content->addWidget(OuterRadioG);
  content->addWidget(PostProcFrame1);
  SetContent(content, PreviewButton);
  SetSizeable();  // a large kernel shows more cells in a larger dialog

  fillCheck_.SetFlags(false, true);
  fillCheck_.SetHandle(FillEdit);
  cellCheck_.SetFlags(false, true);
  PostProcFrame1->InitFilters();

  connect(SizeComboBox, &QComboBox::activated, this, [this] {
    if (!busy_) ReadCorrectShow();
  });
  OuterRadioG->OnClick = [this] {
    if (!busy_) ReadCorrectShow();
  };
  AutoCorrectRadioG->OnClick = [this] { AutoCorrectRadioGClick(); };
  connect(FillButton, &QPushButton::clicked, this, [this] { FillButtonClick(); });
  connect(OpenBitBtn, &QPushButton::clicked, this, [this] { OpenBitBtnClick(); });
  connect(SaveBitBtn, &QPushButton::clicked, this, [this] { SaveBitBtnClick(); });
  connect(PreviewButton, &QPushButton::clicked, this, [this] {
    PreviewClick([this] {
      ApplyCorrection();
      ShowGrid();
    });
  });
}

TCustomOptDlg::~TCustomOptDlg() = default;

std::string TCustomOptDlg::KernelFolder() {
  return (QCoreApplication::applicationDirPath() + QStringLiteral("/CUST")).toStdString();
}

void TCustomOptDlg::SetParams(const tag_OPTCOMMON& common, const tag_CUSTOMPRM& record) {
  common_ = common;
  // Beyond 25 the packed kernel would not fit the 51 x 51 room.
  common_.WinSize = std::clamp(common.WinSize, 0, kHalfMax);
  frame_->SetRecord(common_.PostProc);
  record_ = record;
  grid_.fill(0.0);
  const int w = common_.WinSize;
  int packed = 0;
  for (int y = -w; y <= w; ++y)
    for (int x = -w; x <= w; ++x) grid_[Index(x, y)] = record.Kernel[packed++];
  n_ = std::clamp(std::min(common_.WinSize, common_.MaxWinSize), 0, kHalfMax);
}

void TCustomOptDlg::GetParams(tag_OPTCOMMON* common, tag_CUSTOMPRM* record) {
  frame_->GetRecord(&common_.PostProc);
  *common = common_;
  *record = record_;
  std::fill(std::begin(record->Kernel), std::end(record->Kernel), 0.0);
  int packed = 0;
  for (int y = -n_; y <= n_; ++y)
    for (int x = -n_; x <= n_; ++x) record->Kernel[packed++] = grid_[Index(x, y)];
}

void TCustomOptDlg::FormShow() {
  n_ = std::clamp(std::min(common_.WinSize, common_.MaxWinSize), 0, kHalfMax);
  ApplyCorrection();
  ShowGrid();
  FillSizeList(SizeComboBox, common_);
  OuterRadioG->SetItemIndex(common_.BorderMethod);
  AutoCorrectRadioG->SetItemIndex(record_.AutoCorrect);
  FillEdit->setText(mvdlg::FloatToText(record_.FillValue));
  ShowHideDlg(common_.SkipNextDlg);
  Remember();
  LockRefresh();  // shows the frame
}

int TCustomOptDlg::ReadControls() {
  ReadGrid();
  n_ = std::clamp(SizeListWinSize(SizeComboBox), 0, kHalfMax);
  common_.WinSize = n_;
  common_.BorderMethod = OuterRadioG->ItemIndex();
  record_.AutoCorrect = AutoCorrectRadioG->ItemIndex();
  if (!ReadFillValue()) return 0;
  common_.SkipNextDlg = HideDlgState();
  ReadFrame();
  return 0;
}

void TCustomOptDlg::ShowGrid() {
  const int side = 2 * n_ + 1;
  OprGrid->setRowCount(side);
  OprGrid->setColumnCount(side);
  QStringList labels;
  for (int k = -n_; k <= n_; ++k) labels << QString::number(k);
  OprGrid->setHorizontalHeaderLabels(labels);
  OprGrid->setVerticalHeaderLabels(labels);
  for (int y = -n_; y <= n_; ++y) {
    for (int x = -n_; x <= n_; ++x) {
      const QString text = mvdlg::FloatToText(grid_[Index(x, y)]);
      if (QTableWidgetItem* item = OprGrid->item(y + n_, x + n_))
        item->setText(text);
      else
        OprGrid->setItem(y + n_, x + n_, new QTableWidgetItem(text));
    }
  }
  static_cast<KernelGridView*>(OprGrid)->FitColumnsToValues();
}

void TCustomOptDlg::ReadGrid() {
  for (int y = -n_; y <= n_; ++y) {
    for (int x = -n_; x <= n_; ++x) {
      QTableWidgetItem* item = OprGrid->item(y + n_, x + n_);
      if (item == nullptr) continue;
      if (mvdlg::IsBareSignOrPoint(item->text())) item->setText(QStringLiteral("0"));
      double value;
      if (!mvdlg::TextToFloat(item->text(), &value)) {
        // The cells after it keep their working values.
        mvdlg::ShowInfo(QString::fromUtf8(kBadCellMessage));
        return;
      }
      grid_[Index(x, y)] = value;
    }
  }
}

bool TCustomOptDlg::ReadFillValue() {
  if (mvdlg::IsBareSignOrPoint(FillEdit->text())) FillEdit->setText(QStringLiteral("0"));
  double value;
  if (!mvdlg::TextToFloat(FillEdit->text(), &value)) {
    mvdlg::ShowInfo(QString::fromUtf8(kBadFillMessage));
    return false;
  }
  record_.FillValue = value;
  return true;
}

double TCustomOptDlg::KernelSum() const {
  double sum = 0.0;
  for (int y = -n_; y <= n_; ++y)
    for (int x = -n_; x <= n_; ++x) sum += grid_[Index(x, y)];
  return sum;
}

void TCustomOptDlg::ApplyCorrection() {
  if (record_.AutoCorrect == 1) {
    // The kernel stays; the frame's gain scales the result to a sum of 1.
    tag_POSTPROC post;
    frame_->GetRecord(&post);
    const double sum = KernelSum();
    post.Gain = sum == 0.0 ? 1.0 : 1.0 / sum;
    common_.PostProc = post;
    frame_->SetRecord(post);
    frame_->ShowValues();
  } else if (record_.AutoCorrect == 2) {
    // The centre becomes minus the sum of all the others (+0, never -0, when
    // they sum to 0, so that neither the grid nor a saved file shows "-0").
    Centre() = 0.0 - (KernelSum() - Centre());
  }
}

void TCustomOptDlg::LockRefresh() {
  frame_->GetRecord(&common_.PostProc);
  const bool gainMode = record_.AutoCorrect == 1;
  if (gainMode) common_.PostProc.DoLinear = 1;
  PostProcFrame1->LinearCheckBox->setEnabled(!gainMode);
  // The computed gain reads plainly on the read-only face; grey text on
  // white would hardly read at all.
  mvdlg::SetEditReadOnly(PostProcFrame1->GainEdit, gainMode);
  frame_->SetRecord(common_.PostProc);
  ShowFrame();
}

void TCustomOptDlg::Remember() {
  rememberedCentre_ = Centre();
  rememberedGain_ = common_.PostProc.Gain;
  rememberedLinear_ = common_.PostProc.DoLinear;
}

void TCustomOptDlg::RestoreGain() {
  common_.PostProc.Gain = rememberedGain_;
  common_.PostProc.DoLinear = rememberedLinear_;
  frame_->SetRecord(common_.PostProc);
  ShowFrame();
}

void TCustomOptDlg::RestoreCentre() { Centre() = rememberedCentre_; }

void TCustomOptDlg::ReadCorrectShow() {
  ReadStep();
  ApplyCorrection();
  ShowGrid();
}

void TCustomOptDlg::AutoCorrectRadioGClick() {
  if (busy_) return;
  const int old = record_.AutoCorrect;
  ReadStep();
  switch (record_.AutoCorrect) {
    case 1:
      if (old != 1) {
        rememberedGain_ = common_.PostProc.Gain;
        rememberedLinear_ = common_.PostProc.DoLinear;
      }
      if (old == 2) RestoreCentre();
      break;
    case 2:
      if (old != 2) rememberedCentre_ = Centre();
      if (old == 1) RestoreGain();
      break;
    default:
      if (old == 1) RestoreGain();
      if (old == 2) RestoreCentre();
      break;
  }
  ApplyCorrection();
  ShowGrid();
  LockRefresh();
}

void TCustomOptDlg::FillButtonClick() {
  if (busy_ || !ReadFillValue()) return;
  const QString text = mvdlg::FloatToText(record_.FillValue);
  for (int row = 0; row < OprGrid->rowCount(); ++row)
    for (int column = 0; column < OprGrid->columnCount(); ++column)
      if (QTableWidgetItem* item = OprGrid->item(row, column)) item->setText(text);
  ReadCorrectShow();
}

void TCustomOptDlg::OpenBitBtnClick() {
  FileDialogRequest request;
  request.folder = KernelFolder();
  request.fileName = fileName_;
  request.filter = "*.txt|*.txt|*.*|*.*";
  request.defaultExt = "txt";
  if (!FileDialogRun(request)) return;
  const std::string path = request.fileName;
  QString message;
  bool loaded = false;
  {
    BusyCursor hourglass;
    errno = 0;
    // A pipe or a directory is refused here, never waited on.
    mvtext::RegularFileIn in(path);
    if (!in.IsOpen()) {
      if (errno != 0) message = FileMessage(path, SystemText(errno));
    } else {
      switch (mvkernel::ParseKernelFile(in, &grid_)) {
        case mvkernel::KernelLoad::Ok: loaded = true; break;
        case mvkernel::KernelLoad::TooFewLines:
          // A read error ends the file too; the system names it.
          message = FileMessage(path, in.ReadError() != 0 ? SystemText(in.ReadError())
                                                          : QString::fromUtf8(kShortFileMessage));
          break;
        case mvkernel::KernelLoad::BadHalfSize:
        case mvkernel::KernelLoad::NotText:
        case mvkernel::KernelLoad::NotFinite: message = FileMessage(path, QString::fromUtf8(kBadFileMessage)); break;
      }
    }
  }
  if (loaded) {
    // The file does not change the size shown.
    ShowGrid();
    ReadStep();
    Remember();
    ApplyCorrection();
    ShowGrid();
    fileName_ = mvkernel::ProposedKernelName(path);
  }
  if (!message.isEmpty()) mvdlg::ShowInfo(message);
}

void TCustomOptDlg::SaveBitBtnClick() {
  // What is saved is the corrected kernel of the size shown.
  ReadCorrectShow();
  FileDialogRequest request;
  request.save = true;
  request.folder = KernelFolder();
  request.fileName = fileName_;
  request.filter = "*.txt|*.txt";
  request.defaultExt = "txt";
  request.overwritePrompt = true;
  if (!FileDialogRun(request)) return;
  const std::string path = request.fileName;
  const std::string text = mvkernel::FormatKernelFile(grid_, n_);
  QString message;
  {
    BusyCursor hourglass;
    const IncompleteWriteWatch incomplete;
    errno = 0;
    if (WriteFileAtomic(path.c_str(), text.data(), text.size()) != 0) {
      const int code = errno;
      message = FileMessage(path, code != 0 ? SystemText(code) : QString::fromUtf8(kWriteFailedMessage)) +
                QString::fromStdString(incomplete.Note());
    } else {
      fileName_ = mvkernel::ProposedKernelName(path);
    }
  }
  if (!message.isEmpty()) mvdlg::ShowInfo(message);
}

void TCustomOptDlg::CellEditorCreated(QLineEdit* editor) {
  if (!editorHooked_) {
    MessageBeepDefault();
    editorHooked_ = true;
  }
  cellCheck_.SetHandle(editor);
}
