// TDepthOptDlg: set-up, the read and show steps, and the switches.
#include "mvdialogs/depthdlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>

#include "mvdialogs/depthconv.h"
#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/framedbit.h"
#include "mvdialogs/framedline.h"
#include "mvdialogs/framedlut.h"
#include "mvplatform/busy_cursor.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;
using mvdlg::ShowWarning;

namespace {
const QString kReadFailed = QStringLiteral("画面の値を取得することができませんでした。");
const QString kShowFailed = QStringLiteral("画面の値を更新することができませんでした。");
const QString kEnableFailed = QStringLiteral("コントロールの状態制御ができませんでした。");

QStringList ChannelItems(int channels) {
  if (channels == 3) return {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
  if (channels == 4) return {QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("Y"), QStringLiteral("K")};
  return {QStringLiteral("I")};
}
}  // namespace

TDepthOptDlg::TDepthOptDlg(HWINDOW owner) : TRecordOptDlg(owner, QString()) {
  setObjectName(QStringLiteral("DepthOptDlg"));
  // The LUT folder beside the executable is the starting folder for every load and save dialog.
  tableFolder_ = (QCoreApplication::applicationDirPath() + QStringLiteral("/LUT")).toStdString();
  MethodRadioGroup = Named(new TRadioGroup(QStringLiteral("変換方法(&M)"),
                                           {QStringLiteral("線形"), QStringLiteral("ビット選択"), QStringLiteral("LUT")}),
                           "MethodRadioGroup");
  // The group starts with no items; SetParams fills it once the conversion's channel count is
  // known.
  ColorRadioGroup = Named(new TRadioGroup(QStringLiteral("チャンネル(&C)"), {}), "ColorRadioGroup");
  SameCheckBox = Named(new QCheckBox(QStringLiteral("全チャンネルで同じ変換を使う(&M)")), "SameCheckBox");
  LoadButton = Named(new QPushButton(QStringLiteral("読込(&L)...")), "LoadButton");
  SaveButton = Named(new QPushButton(QStringLiteral("保存(&S)...")), "SaveButton");
  DefaultButton = Named(new QPushButton(QStringLiteral("デフォルト")), "DefaultButton");
  PreviewButton = MakePreviewButton("PreviewButton");
  FrameDLine = new TFrameDLine(this);
  FrameDBit = new TFrameDBit(this);
  FrameDLUT = new TFrameDLUT(this);

  auto* choices = new QVBoxLayout;
  choices->addWidget(MethodRadioGroup);
  choices->addWidget(ColorRadioGroup);
  choices->addWidget(SameCheckBox);
  choices->addStretch();
  for (QPushButton* b : {LoadButton, SaveButton, DefaultButton}) choices->addWidget(b);
  // The three frames share one place, as large as the largest of them, so
  // the dialog keeps its size whichever method is shown.
  framePlace_ = new QWidget(this);
  auto* frames = new QGridLayout(framePlace_);
  frames->setContentsMargins(0, 0, 0, 0);
  // All three frames sit in the same grid cell, each hidden; ShowMethodFrame later makes exactly
  // one of them visible.
  for (TDepthFrame* frame : {Frame(0), Frame(1), Frame(2)}) {
    frame->hide();
    frames->addWidget(frame, 0, 0);
  }
  auto* content = new QHBoxLayout;
  content->addLayout(choices);
  content->addWidget(framePlace_, 1);
  SetContent(content, PreviewButton);
  SetSizeable();
  // This sizes the frame place for the default conversion; SetParams sizes it again after each
  // frame has taken its real conversion, since the number of rows may change.
  FitFramePlace();
  // These stay hidden until SetParams finds more than one channel.
  ColorRadioGroup->hide();
  SameCheckBox->hide();
  // Tab runs down the choices, through the method's frame, then to OK.
  mvdlg::TabOrderFollowsLayout(this);

  MethodRadioGroup->OnClick = [this] { MethodRadioGroupClick(); };
  ColorRadioGroup->OnClick = [this] { ColorRadioGroupClick(); };
  connect(SameCheckBox, &QCheckBox::clicked, this, [this] { SameCheckBoxClick(); });
  connect(DefaultButton, &QPushButton::clicked, this, [this] { DefaultButtonClick(); });
  connect(LoadButton, &QPushButton::clicked, this, [this] { LoadButtonClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewClick(); });
}

TDepthOptDlg::~TDepthOptDlg() = default;

// Method 0 is the line frame, 1 the bit frame and 2 the LUT frame. Any other value gives nullptr,
// so callers with a method from the record or the radio group check the result before using it.
TDepthFrame* TDepthOptDlg::Frame(int method) const {
  switch (method) {
    case 0: return FrameDLine;
    case 1: return FrameDBit;
    case 2: return FrameDLUT;
    default: return nullptr;
  }
}

void TDepthOptDlg::SetParams(const tag_OPTCOMMON& common, const tag_DEPTHPRM& record, int32_t) {
  // While busy_ is set, the record is neither taken here nor handed back by GetParams.
  if (busy_) return;
  common_ = common;
  record_ = record;
  // An unknown code stops after the message, before any frame is touched and before
  // framesHaveRecord_ is set.
  const TDepthConversion* conv = FindDepthConversion(record_.Code);
  if (conv == nullptr) {
    mvdlg::ShowInfo(QStringLiteral("不明な画像形式が指定されました。"));
    return;
  }
  channels_ = conv->channels;
  ColorRadioGroup->SetItems(ChannelItems(channels_));
  mvdlg::TabOrderFollowsLayout(this);  // the new channel items where the group stands
  const bool several = channels_ > 1;
  ColorRadioGroup->setVisible(several);
  SameCheckBox->setVisible(several);
  setWindowTitle(QString::fromUtf8(conv->caption));
  for (int m = 0; m < 3; ++m) Frame(m)->SetConversion(conv->code);
  FitFramePlace();
  // The method and the channel are brought into their ranges before any
  // frame takes them: a channel the conversion lacks would take the edits
  // and same-for-all would then copy it over the real ones.
  if (static_cast<uint32_t>(record_.MethodSelect) > 2) {
    mvdlg::ShowInfo(QStringLiteral("不明な画像の深さがセットされています。"));
    record_.MethodSelect = 2;
  }
  ShowMethodFrame(record_.MethodSelect);
  // With 3 channels, a ColorSelect of 5 becomes 2, and -1 (seen as unsigned) also becomes 2.
  if (static_cast<uint32_t>(record_.ColorSelect) >= static_cast<uint32_t>(channels_)) record_.ColorSelect = channels_ - 1;
  for (int m = 0; m < 3; ++m) Frame(m)->SetRecord(record_.ColorSelect, record_.UseSameProc, record_);
  // This is set only once every frame holds the record, so GetParams never copies frames that
  // still hold nothing.
  framesHaveRecord_ = true;
}

void TDepthOptDlg::GetParams(tag_OPTCOMMON* common, tag_DEPTHPRM* record) {
  if (busy_) return;
  // Frames that never got the record hand nothing back (it stays as given).
  if (framesHaveRecord_)
    for (int m = 0; m < 3; ++m) Frame(m)->GetRecord(&record_);
  *common = common_;
  *record = record_;
}

void TDepthOptDlg::FitFramePlace() {
  QSize largest;
  // A default QSize is invalid, and expandedTo takes the larger width and the larger height
  // independently. For example, sizes 200x300 and 250x100 give 250x300.
  for (int m = 0; m < 3; ++m) largest = largest.expandedTo(Frame(m)->sizeHint());
  framePlace_->setMinimumSize(largest);
}

void TDepthOptDlg::ShowMethodFrame(int method) {
  // A method outside 0..2 hides all three frames.
  for (int m = 0; m < 3; ++m) Frame(m)->setVisible(m == method);
}

int TDepthOptDlg::ShowDialogValues() {
  // The frames show their values first; the first nonzero code is returned at once, and the radio
  // groups and check box then keep what they showed before.
  for (int m = 0; m < 3; ++m)
    if (int rc = Frame(m)->ShowValues()) return rc;
  // The method is clamped again because this is also reached from MethodRadioGroupClick.
  if (static_cast<uint32_t>(record_.MethodSelect) > 2) record_.MethodSelect = 2;
  MethodRadioGroup->SetItemIndex(record_.MethodSelect);
  const int items = ColorRadioGroup->Count();
  // When the group has no items yet, ColorSelect is left as it is rather than clamped to -1.
  if (items > 0 && static_cast<uint32_t>(record_.ColorSelect) >= static_cast<uint32_t>(items))
    record_.ColorSelect = items - 1;
  ColorRadioGroup->SetItemIndex(record_.ColorSelect);
  ShowHideDlg(common_.SkipNextDlg);
  SameCheckBox->setChecked(record_.UseSameProc != 0);
  return 0;
}

int TDepthOptDlg::UpdateEnables() {
  // Load and Save act on the current channel only, so they are disabled while one table is shared,
  // unless there is just one channel.
  const bool same = SameCheckBox->isChecked();
  ColorRadioGroup->setVisible(channels_ > 1);
  ColorRadioGroup->setEnabled(!same);
  LoadButton->setEnabled(!same || channels_ == 1);
  SaveButton->setEnabled(!same || channels_ == 1);
  for (int m = 0; m < 3; ++m)
    if (int rc = Frame(m)->UpdateEnables()) return rc;
  return 0;
}

void TDepthOptDlg::FormShow() {
  // Enables are updated only after the values have been shown successfully.
  if (ShowDialogValues() != 0) {
    mvdlg::ShowInfo(kShowFailed);
    return;
  }
  if (UpdateEnables() != 0) mvdlg::ShowInfo(kEnableFailed);
}

// The frames read first, so each one keeps its edits in its own state; only then are the
// selections copied into record_.
int TDepthOptDlg::ReadDialog() {
  for (int m = 0; m < 3; ++m)
    if (int rc = Frame(m)->ReadControls()) return rc;
  record_.MethodSelect = MethodRadioGroup->ItemIndex();
  record_.ColorSelect = ColorRadioGroup->ItemIndex();
  record_.UseSameProc = SameCheckBox->isChecked() ? 1 : 0;
  common_.SkipNextDlg = HideDlgState();
  return 0;
}

int TDepthOptDlg::ReadControls() {
  // This wraps ReadDialog with a message for the user and gives -1 on any failure.
  if (ReadDialog() == 0) return 0;
  mvdlg::ShowInfo(kReadFailed);
  return -1;
}

void TDepthOptDlg::accept() {
  // Valid is set before the base class closes the dialog, so GetParams hands back a record marked
  // valid.
  record_.Valid = 1;
  TRecordOptDlg::accept();
}

void TDepthOptDlg::MethodRadioGroupClick() {
  if (busy_) return;
  BusyCursor hourglass;
  // Reading first keeps the edits made under the old method; it also stores the newly clicked
  // index in record_.MethodSelect.
  if (ReadDialog() != 0) return ShowWarning(kReadFailed);
  const int method = MethodRadioGroup->ItemIndex();
  if (Frame(method) == nullptr) return ShowWarning(QStringLiteral("変換方法の選択ができませんでした。"));
  ShowMethodFrame(method);
  record_.MethodSelect = method;
  if (ShowDialogValues() != 0) ShowWarning(kShowFailed);
}

// The failure texts are indexed by method, in the same order as Frame.
void TDepthOptDlg::SwitchFrames(const std::function<int(TDepthFrame*)>& step, const QString (&failures)[3]) {
  if (busy_) return;
  BusyCursor hourglass;
  // All three frames follow, the hidden ones too; the first failure ends the step.
  for (int m = 0; m < 3; ++m)
    if (step(Frame(m)) != 0) return ShowWarning(failures[m]);
  // Enables are updated only once every frame has taken the step.
  if (UpdateEnables() != 0) ShowWarning(kEnableFailed);
}

void TDepthOptDlg::ColorRadioGroupClick() {
  // An index outside the conversion's channels, -1 included, is refused by SetChannel with -101.
  const int n = ColorRadioGroup->ItemIndex();
  SwitchFrames([n](TDepthFrame* f) { return f->SetChannel(n); },
               {QStringLiteral("Line画面へ色選択をセットできませんでした。"),
                QStringLiteral("Bit画面へ色選択をセットできませんでした。"),
                QStringLiteral("LUT画面へ色選択をセットできませんでした。")});
}

void TDepthOptDlg::SameCheckBoxClick() {
  // SetSameForAll accepts only 0 or 1, and this value is always one of the two.
  const int flag = SameCheckBox->isChecked() ? 1 : 0;
  SwitchFrames([flag](TDepthFrame* f) { return f->SetSameForAll(flag); },
               {QStringLiteral("Line画面へ値をセットできませんでした。"), QStringLiteral("Bit画面へ値をセットできませんでした。"),
                QStringLiteral("LUT画面へ値をセットできませんでした。")});
}

void TDepthOptDlg::DefaultButtonClick() {
  BusyCursor hourglass;
  // This uses the method in record_ rather than the radio group; MethodRadioGroupClick keeps the
  // two equal.
  const int method = record_.MethodSelect;
  TDepthFrame* frame = Frame(method);
  if (frame == nullptr) return ShowWarning(QStringLiteral("不明な変換方法が選択されています。"));
  // No confirmation: every channel of this one method is replaced.
  const QString failures[3] = {QStringLiteral("Lineを初期化できませんでした。"), QStringLiteral("Bitを初期化できませんでした。"),
                               QStringLiteral("LUTを初期化できませんでした。")};
  // Only this method's frame is reset; the other two frames keep their tables.
  if (frame->SetDefault() != 0) ShowWarning(failures[method]);
}
