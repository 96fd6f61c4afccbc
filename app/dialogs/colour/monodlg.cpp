// TMonoOptDlg.
#include "mvdialogs/monodlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <tuple>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/textconv.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

namespace {
// Both thresholds use a slider range of 0..256, with page steps of 16 and ticks every 32. The
// three-character edit still fits 256.
QSlider* MakeThresholdBar(const char* name) {
  auto* bar = Named(new QSlider(Qt::Horizontal), name);
  bar->setRange(0, 256);
  bar->setPageStep(16);
  bar->setTickInterval(32);
  bar->setTickPosition(QSlider::TicksBelow);
  return bar;
}

QLineEdit* MakeThresholdEdit(const char* name) {
  auto* edit = Named(new QLineEdit, name);
  edit->setMaxLength(3);
  edit->setMaximumWidth(48);
  return edit;
}
}  // namespace

TMonoOptDlg::TMonoOptDlg(HWINDOW owner) : TRecordOptDlg(owner, QStringLiteral("白黒2値化 オプション")) {
  setObjectName(QStringLiteral("MonoOptDlg"));
  GroupBox1 = Named(new QGroupBox(QStringLiteral("しきい値(&T)")), "GroupBox1");
  LoLabel = Named(new QLabel(QStringLiteral("①")), "LoLabel");
  LoTrackBar = MakeThresholdBar("LoTrackBar");
  LoEdit = MakeThresholdEdit("LoEdit");
  LoMinLabel = Named(new QLabel(QStringLiteral("0")), "LoMinLabel");
  LoMaxLabel = Named(new QLabel(QStringLiteral("256")), "LoMaxLabel");
  HiLabel = Named(new QLabel(QStringLiteral("②")), "HiLabel");
  HiTrackBar = MakeThresholdBar("HiTrackBar");
  HiEdit = MakeThresholdEdit("HiEdit");
  HiMinLabel = Named(new QLabel(QStringLiteral("0")), "HiMinLabel");
  HiMaxLabel = Named(new QLabel(QStringLiteral("256")), "HiMaxLabel");
  auto* grid = new QGridLayout(GroupBox1);
  int row = 0;
  // Each threshold takes two grid rows: label, slider across columns 1-2 and edit first, then the
  // minimum and maximum captions under the slider's ends.
  for (auto [label, bar, edit, min, max] : {std::tuple{LoLabel, LoTrackBar, LoEdit, LoMinLabel, LoMaxLabel},
                                           std::tuple{HiLabel, HiTrackBar, HiEdit, HiMinLabel, HiMaxLabel}}) {
    grid->addWidget(label, row, 0);
    grid->addWidget(bar, row, 1, 1, 2);
    grid->addWidget(edit, row, 3);
    grid->addWidget(min, row + 1, 1, Qt::AlignLeft);
    grid->addWidget(max, row + 1, 2, Qt::AlignRight);
    row += 2;
  }
  grid->setColumnMinimumWidth(1, 160);
  // The item order matters: the index is stored as record_.Type, and UpdateEnables reads Type % 3,
  // so items 2 and 5 are the two "between" rules.
  DescRadioG = Named(new TRadioGroup(QStringLiteral("詳細(&D)"),
                                     {QStringLiteral("しきい値以上の値を白にする"), QStringLiteral("しきい値と等しい値を白にする"),
                                      QStringLiteral("2つのしきい値の間を白にする"), QStringLiteral("しきい値以上の値を黒にする"),
                                      QStringLiteral("しきい値と等しい値を黒にする"), QStringLiteral("2つのしきい値の間を黒にする")},
                                     2),
                     "DescRadioG");
  PreViewCheck = Named(new QCheckBox(QStringLiteral("バーのスライド・詳細の選択でプレビューを実行(&U)")), "PreViewCheck");
  LoButton = MakePreviewButton("LoButton");
  auto* content = new QVBoxLayout;
  content->addWidget(GroupBox1);
  content->addWidget(DescRadioG);
  content->addWidget(PreViewCheck);
  SetContent(content, LoButton);

  loCheck_.SetFlags(true, false);
  loCheck_.SetHandle(LoEdit);
  hiCheck_.SetFlags(true, false);
  hiCheck_.SetHandle(HiEdit);

  // Moving a slider writes its value into the record and the edit, then reads all controls again.
  connect(LoTrackBar, &QSlider::valueChanged, this, [this] { TrackBarChange(LoTrackBar, LoEdit); });
  connect(HiTrackBar, &QSlider::valueChanged, this, [this] { TrackBarChange(HiTrackBar, HiEdit); });
  // Choosing a rule or toggling the check re-reads the controls and refreshes the enables, which
  // previews at once when auto preview is on.
  DescRadioG->OnClick = [this] { ReadAndRefresh(); };
  connect(PreViewCheck, &QCheckBox::clicked, this, [this] { ReadAndRefresh(); });
  // The button first reads the controls, then refreshes the enables (which also previews when auto
  // preview is on), then sends its own preview if the read returned 0.
  connect(LoButton, &QPushButton::clicked, this, [this] { PreviewClick([this] { UpdateEnables(); }); });
}

TMonoOptDlg::~TMonoOptDlg() = default;

void TMonoOptDlg::FormShow() {
  // setValue emits valueChanged, but FormShow runs inside showEvent's busy scope, so
  // TrackBarChange returns at once and the record stays as loaded.
  LoTrackBar->setValue(record_.Lo);
  LoEdit->setText(QString::number(record_.Lo));
  HiTrackBar->setValue(record_.Hi);
  HiEdit->setText(QString::number(record_.Hi));
  // Type is used directly as the item index.
  DescRadioG->SetItemIndex(record_.Type);
  PreViewCheck->setChecked(common_.AutoPreView != 0);
  ShowHideDlg(common_.SkipNextDlg);
  // Sets the second threshold's enables from the loaded Type; with auto preview on, this also
  // previews.
  UpdateEnables();
}

// Empty text becomes "0" in the edit, and unparsable text reads as 0 but stays as typed.
// Out-of-range values are clamped and written back, so 300 becomes 256 and -5 becomes 0.
int32_t TMonoOptDlg::ReadThreshold(QLineEdit* edit, const QSlider* bar) {
  if (edit->text().isEmpty()) edit->setText(QStringLiteral("0"));
  int value;
  if (!mvdlg::TextToInt(edit->text(), &value)) value = 0;
  if (value > bar->maximum()) {
    value = bar->maximum();
    edit->setText(QString::number(value));
  } else if (value < bar->minimum()) {
    value = bar->minimum();
    edit->setText(QString::number(value));
  }
  return value;
}

int TMonoOptDlg::ReadControls() {
  record_.Lo = ReadThreshold(LoEdit, LoTrackBar);
  record_.Hi = ReadThreshold(HiEdit, HiTrackBar);
  {
    // The busy scope keeps these setValue calls from re-entering TrackBarChange, which would write
    // the record and read the controls again.
    BusyScope busy(this);
    LoTrackBar->setValue(record_.Lo);
    HiTrackBar->setValue(record_.Hi);
  }
  // Type is -1 when no rule is selected.
  record_.Type = DescRadioG->ItemIndex();
  common_.AutoPreView = PreViewCheck->isChecked() ? 1 : 0;
  common_.SkipNextDlg = HideDlgState();
  return 0;
}

void TMonoOptDlg::UpdateEnables() {
  // Only the two "between" rules use the second threshold.
  const bool between = record_.Type % 3 == 2;
  for (QWidget* w : {static_cast<QWidget*>(HiLabel), static_cast<QWidget*>(HiMinLabel),
                     static_cast<QWidget*>(HiMaxLabel), static_cast<QWidget*>(HiTrackBar)})
    w->setEnabled(between);
  mvdlg::SetEditEnabled(HiEdit, between);
  // SendPreview itself drops the request while a preview is running or when there is no owner.
  if (common_.AutoPreView != 0) SendPreview();
}

void TMonoOptDlg::TrackBarChange(QSlider* bar, QLineEdit* edit) {
  if (busy_) return;
  (bar == LoTrackBar ? record_.Lo : record_.Hi) = bar->value();
  // The edit gets the slider's value before ReadStep, because ReadControls takes both thresholds
  // from the edits, not from the sliders.
  edit->setText(QString::number(bar->value()));
  ReadStep();
  UpdateEnables();
}

void TMonoOptDlg::ReadAndRefresh() {
  if (busy_) return;
  ReadStep();
  UpdateEnables();
}
