// TOptDlgBase.
#include "mvdialogs/optdlgbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

#include "mvdialogs/dlgcommon.h"
#include "mvparams/prmrecords.h"
#include "mvplatform/usermessages.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

// The parent comes from the owner handle. The owner is kept for previews only when keepOwner is
// set; otherwise SendPreview never sends.
TOptDlgBase::TOptDlgBase(HWINDOW owner, const QString& caption, bool keepOwner)
    : QDialog(qobject_cast<QWidget*>(WindowObject(owner))), owner_(keepOwner ? owner : nullptr) {
  setWindowTitle(caption);
  setFont(mvdlg::DialogFont());
  OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
  CancelBtn = Named(new QPushButton(QStringLiteral("キャンセル")), "CancelBtn");
  HideDlgCheck = Named(new QCheckBox(QStringLiteral("表示しない(&H)")), "HideDlgCheck");
  OKBtn->setDefault(true);
  // OK goes through OKBtnClick, so the controls are read first and a failed read keeps the dialog
  // open.
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  // Cancel, Esc and the close box all end the dialog with Cancel.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TOptDlgBase::~TOptDlgBase() = default;

void TOptDlgBase::FillSizeList(QComboBox* box, const tag_OPTCOMMON& common) {
  box->clear();
  // Item k shows a (2k+1)-square window, so k=1 is 3 × 3 and k=3 is 7 × 7. A WinSize of 0 or below
  // selects item 0, one past the end selects the last item, and an empty list has no selection.
  const int count = std::clamp(common.MaxWinSize, 0, kMaxWinSize);
  for (int k = 1; k <= count; ++k)
    box->addItem(QString::asprintf(" %2d × %-2d", 2 * k + 1, 2 * k + 1));
  // Outside the list the nearest item: never an index the list lacks.
  box->setCurrentIndex(count == 0 ? -1 : std::clamp(common.WinSize - 1, 0, count - 1));
}

// The inverse of FillSizeList's index: item k-1 gives WinSize k, and no selection (-1) gives 0.
int32_t TOptDlgBase::SizeListWinSize(const QComboBox* box) { return box->currentIndex() + 1; }

int TOptDlgBase::ReadStep() {
  // Open item-view editors are committed first, so text still being typed in a cell reaches
  // ReadControls.
  mvdlg::CommitOpenEditors(this);
  return ReadControls();
}

void TOptDlgBase::OKBtnClick() {
  // While busy, the read is skipped and the dialog closes anyway; otherwise a non-zero read keeps
  // it open.
  if (!busy_ && ReadStep() != 0) return;
  accept();
}

// afterRead runs even when the read failed; the preview is sent only when the read returned 0.
void TOptDlgBase::PreviewClick(const std::function<void()>& afterRead) {
  if (busy_) return;
  const int rc = ReadStep();
  if (afterRead) afterRead();
  if (rc == 0) SendPreview();
}

void TOptDlgBase::SendPreview() {
  // previewing_ is cleared only after SendMessage returns, so a preview requested during it is
  // dropped.
  if (previewing_ || owner_ == nullptr) return;
  previewing_ = true;
  SendMessage(owner_, previewMessage_, previewWParam_, 0);
  previewing_ = false;
}

// These become the message and wParam of every preview; lParam is always 0.
void TOptDlgBase::SetPreviewMessage(unsigned message, intptr_t wParam) {
  previewMessage_ = message;
  previewWParam_ = wParam;
}

int32_t TOptDlgBase::HideDlgState() const { return HideDlgCheck->isChecked() ? 1 : 0; }

void TOptDlgBase::ShowHideDlg(int32_t skipNextDlg) { HideDlgCheck->setChecked(skipNextDlg != 0); }

QPushButton* TOptDlgBase::MakePreviewButton(const char* name) {
  return Named(new QPushButton(QStringLiteral("プレビュー(&P)")), name);
}

// The combo box is returned through the pointer and owned by the group; the caller still fills it
// with FillSizeList.
QGroupBox* TOptDlgBase::MakeSizeGroup(QComboBox** sizeComboBox) {
  auto* group = new QGroupBox(QStringLiteral("サイズ(&S)"));
  *sizeComboBox = Named(new QComboBox(group), "SizeComboBox");
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(*sizeComboBox);
  return group;
}

// The item index equals the border method: 0 copy, 1 zero, 2 middle, 3 maximum, 4 mirror.
TRadioGroup* TOptDlgBase::MakeBorderRadioGroup() {
  const QStringList items = {QStringLiteral("スルー"), QStringLiteral("最小値"), QStringLiteral("中間値"),
                             QStringLiteral("最大値"), QStringLiteral("折り返し")};
  return Named(new TRadioGroup(QStringLiteral("周囲画素の処理(&O)"), items, 5), "OuterRadioG");
}

// The item index is the blank level; FnReCanvas passes it plus one as the border method, so item 0
// fills with 0.
TRadioGroup* TOptDlgBase::MakeBlankRadioGroup() {
  const QStringList items = {QStringLiteral("最小値"), QStringLiteral("中間値"), QStringLiteral("最大値")};
  return Named(new TRadioGroup(QStringLiteral("空白位置の値(&B)"), items, 3), "OuterRadioG");
}

// Creates the dialog's top layout, so layout() is null until this is called; SetSizeable and
// FitCaption's layout calls depend on it.
void TOptDlgBase::SetContent(QLayout* content, QPushButton* preview) {
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  if (preview) buttons->addWidget(preview);
  buttons->addStretch();
  buttons->addWidget(HideDlgCheck);
  // The hide-dialog check has a place in the layout but stays hidden.
  HideDlgCheck->setVisible(false);
  auto* row = new QHBoxLayout;
  row->addLayout(content);
  row->addLayout(buttons);
  // The strut keeps the dialog as wide as its caption needs.
  captionStrut_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addItem(captionStrut_);
  // SetFixedSize pins the dialog to its size hint; SetSizeable undoes this.
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border
  FitCaption();
}

void TOptDlgBase::SetSizeable() {
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);  // the fixed border set so far goes
}

void TOptDlgBase::FitCaption() {
  if (captionStrut_ == nullptr) return;
  // The strut is the caption's bold text width plus 120 for the icon and buttons, so the
  // fixed-size dialog is never narrower than its title.
  captionStrut_->changeSize(mvdlg::CaptionWidth(windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
  layout()->invalidate();
  layout()->activate();
}

void TOptDlgBase::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A title set after construction resizes the strut again.
  if (event->type() == QEvent::WindowTitleChange) FitCaption();
}

void TOptDlgBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The dialog is centred on its screen at every show, before FormShow fills the controls.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  // The busy scope makes control handlers that check busy_ return at once while values are loaded;
  // a show that happens while already busy skips FormShow.
  if (busy_) return;
  BusyScope busy(this);
  FormShow();
}
