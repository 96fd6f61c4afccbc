// TPostProcFrame.
#include "mvdialogs/postprocframe.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/textconv.h"

using mvdlg::Named;

// The edits start at gain 1, offset 0, clip max 1 and clip min 0 until ShowValues writes the
// record's values. Only GroupBox2 gets a parent here; the other widgets are parented when the
// layouts below place them.
TPostProcFrame::TPostProcFrame(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PostProcFrame1"));
  GroupBox2 = Named(new QGroupBox(QStringLiteral("後処理(&A)"), this), "GroupBox2");
  ABSCheckBox = Named(new QCheckBox(QStringLiteral("絶対値化 →")), "ABSCheckBox");
  LinearCheckBox = Named(new QCheckBox(QStringLiteral("線形変換 →")), "LinearCheckBox");
  ClipCheckBox = Named(new QCheckBox(QStringLiteral("クリップ →")), "ClipCheckBox");
  NormalizeCheckBox = Named(new QCheckBox(QStringLiteral("標準化")), "NormalizeCheckBox");
  LinearGroupBox = Named(new QGroupBox(QStringLiteral("線形変換（&L）")), "LinearGroupBox");
  Label1 = Named(new QLabel(QStringLiteral("ゲイン")), "Label1");
  GainEdit = Named(new QLineEdit(QStringLiteral("1")), "GainEdit");
  Label2 = Named(new QLabel(QStringLiteral("オフセット")), "Label2");
  OffsetEdit = Named(new QLineEdit(QStringLiteral("0")), "OffsetEdit");
  ClipGroupBox = Named(new QGroupBox(QStringLiteral("クリップ（&C）")), "ClipGroupBox");
  Label3 = Named(new QLabel(QStringLiteral("上限")), "Label3");
  ClipMaxEdit = Named(new QLineEdit(QStringLiteral("1")), "ClipMaxEdit");
  Label4 = Named(new QLabel(QStringLiteral("下限")), "Label4");
  ClipMinEdit = Named(new QLineEdit(QStringLiteral("0")), "ClipMinEdit");

  // The steps run left to right in the order they are applied.
  auto* linear = new QGridLayout(LinearGroupBox);
  linear->addWidget(Label1, 0, 0);
  linear->addWidget(GainEdit, 0, 1);
  linear->addWidget(Label2, 1, 0);
  linear->addWidget(OffsetEdit, 1, 1);
  auto* clip = new QGridLayout(ClipGroupBox);
  clip->addWidget(Label3, 0, 0);
  clip->addWidget(ClipMaxEdit, 0, 1);
  clip->addWidget(Label4, 1, 0);
  clip->addWidget(ClipMinEdit, 1, 1);
  auto* steps = new QHBoxLayout(GroupBox2);
  steps->addWidget(ABSCheckBox);
  steps->addWidget(LinearCheckBox);
  steps->addWidget(LinearGroupBox);
  steps->addWidget(ClipCheckBox);
  steps->addWidget(ClipGroupBox);
  steps->addWidget(NormalizeCheckBox);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(GroupBox2);
  // Caps each number box at 80 pixels so the row of steps does not stretch them.
  for (QLineEdit* e : {GainEdit, OffsetEdit, ClipMaxEdit, ClipMinEdit}) e->setMaximumWidth(80);

  // `clicked` fires on user clicks but not on setChecked, so ShowValues never triggers these
  // handlers; the busy_ check inside them is a second guard.
  connect(LinearCheckBox, &QCheckBox::clicked, this, [this] { LinearCheckBoxClick(); });
  connect(ClipCheckBox, &QCheckBox::clicked, this, [this] { ClipCheckBoxClick(); });
}

TPostProcFrame::~TPostProcFrame() = default;

// Gives each of the four key-in checks the same flags and attaches it to its edit. The gain check
// goes to the gain edit, the offset check to the offset edit, and each clip check to its own edit.
void TPostProcFrame::InitFilters() {
  const std::pair<clsKeyInCheck*, QLineEdit*> filters[] = {
      {&gainCheck_, GainEdit}, {&offsetCheck_, OffsetEdit}, {&clipMinCheck_, ClipMinEdit}, {&clipMaxCheck_, ClipMaxEdit}};
  for (auto [check, edit] : filters) {
    check->SetFlags(false, true);
    check->SetHandle(edit);
  }
}

// Stores a copy of the record but leaves the controls as they are; ShowValues has to run before
// the new values appear.
void TPostProcFrame::SetRecord(const tag_POSTPROC& record) { record_ = record; }

// Returns the working copy, so edits typed since the last ReadControls are not included.
void TPostProcFrame::GetRecord(tag_POSTPROC* record) const { *record = record_; }

// busy_ stays set while the controls are written. The boxes' enabled state is not refreshed here;
// UpdateEnables does that separately.
void TPostProcFrame::ShowValues() {
  if (busy_) return;
  busy_ = 1;
  mvdlg::ShowEditText(GainEdit, mvdlg::FloatToText(record_.Gain));
  mvdlg::ShowEditText(OffsetEdit, mvdlg::FloatToText(record_.Offset));
  mvdlg::ShowEditText(ClipMinEdit, mvdlg::FloatToText(record_.ClipMin));
  mvdlg::ShowEditText(ClipMaxEdit, mvdlg::FloatToText(record_.ClipMax));
  ABSCheckBox->setChecked(record_.DoABSPrep != 0);
  LinearCheckBox->setChecked(record_.DoLinear != 0);
  ClipCheckBox->setChecked(record_.DoClip != 0);
  NormalizeCheckBox->setChecked(record_.DoNormal != 0);
  busy_ = 0;
}

// Reads the four edits in order, then the four flags. For example, an edit left at "-" for ClipMax
// becomes "255" and is stored as 255. That fallback differs from the constructor's initial "1".
void TPostProcFrame::ReadControls() {
  if (busy_) return;
  busy_ = 1;
  struct Field {
    QLineEdit* edit;
    double tag_POSTPROC::*field;
    const char* fallback;
    const char* message;
  };
  const Field fields[] = {
      {GainEdit, &tag_POSTPROC::Gain, "1", "ゲインは浮動小数点数ではありません。"},
      {OffsetEdit, &tag_POSTPROC::Offset, "0", "オフセットは浮動小数点数ではありません。"},
      {ClipMinEdit, &tag_POSTPROC::ClipMin, "0", "下限は浮動小数点数ではありません。"},
      {ClipMaxEdit, &tag_POSTPROC::ClipMax, "255", "上限は浮動小数点数ではありません。"},
  };
  QString message;
  for (const Field& f : fields) {
    // A lone sign or point is no error: the fallback takes its place, visibly.
    if (mvdlg::IsBareSignOrPoint(f.edit->text())) f.edit->setText(QString::fromLatin1(f.fallback));
    double value;
    if (!mvdlg::TextToFloat(f.edit->text(), &value)) {
      // What was read so far stays; this field, the later ones and the flags keep their values.
      message = QString::fromUtf8(f.message);
      break;
    }
    // Writes through the member pointer into the matching field of record_.
    record_.*f.field = value;
  }
  // The check-box flags are copied only when all four numbers parsed.
  if (message.isEmpty()) {
    record_.DoABSPrep = ABSCheckBox->isChecked() ? 1 : 0;
    record_.DoLinear = LinearCheckBox->isChecked() ? 1 : 0;
    record_.DoClip = ClipCheckBox->isChecked() ? 1 : 0;
    record_.DoNormal = NormalizeCheckBox->isChecked() ? 1 : 0;
  }
  // busy_ is cleared before the message box is shown.
  busy_ = 0;
  if (!message.isEmpty()) mvdlg::ShowInfo(message);
}

// Each group box and its two edits follow their step's check box. The Abs and Normalize steps have
// no values, so nothing here depends on them.
void TPostProcFrame::UpdateEnables() {
  const bool linear = LinearCheckBox->isChecked();
  LinearGroupBox->setEnabled(linear);
  mvdlg::SetEditEnabled(GainEdit, linear);
  mvdlg::SetEditEnabled(OffsetEdit, linear);
  const bool clip = ClipCheckBox->isChecked();
  ClipGroupBox->setEnabled(clip);
  mvdlg::SetEditEnabled(ClipMaxEdit, clip);
  mvdlg::SetEditEnabled(ClipMinEdit, clip);
}

void TPostProcFrame::LinearCheckBoxClick() {
  if (!busy_) UpdateEnables();
}

void TPostProcFrame::ClipCheckBoxClick() {
  if (!busy_) UpdateEnables();
}
