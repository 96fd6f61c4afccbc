// TAffineBaseDlg.
#include "mvdialogs/affinebasedlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "geomtext.h"
#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/textconv.h"
#include "mvradiogroup/radiogroup.h"

using mvdlg::Named;

// This is the shared part of the affine and coordinate dialogs. Subclasses create their number
// edits through MakeEdit and name the four placement edits through SetPlaceEdits before anything
// is shown or read.
TAffineBaseDlg::TAffineBaseDlg(HWINDOW owner, const QString& caption) : TRecordOptDlg(owner, caption) {
  CheckBox1 = Named(new QCheckBox, "CheckBox1");
  RadioGroup2 = Named(new TRadioGroup(QStringLiteral("内挿方法(&I)"), {QStringLiteral("最近隣内挿法"), QStringLiteral("共一次内挿法")}),
                      "RadioGroup2");
  OuterRadioG = MakeBlankRadioGroup();
  Button2 = MakePreviewButton("Button2");
  // The box changes only what can be edited; its value is read with the rest.
  connect(CheckBox1, &QCheckBox::clicked, this, [this] {
    // This only switches which edits can be typed into; the record is not read here.
    if (!busy_) UpdatePlaceEdits();
  });
  connect(Button2, &QPushButton::clicked, this, [this] { PreviewClick(); });
}

TAffineBaseDlg::~TAffineBaseDlg() = default;

QLineEdit* TAffineBaseDlg::MakeEdit(const char* name) {
  auto* edit = Named(new QLineEdit, name);
  edit->setMaximumWidth(110);
  // Each edit takes the next checker in checks_, in creation order; at() throws std::out_of_range
  // if more edits are made than checks_ holds.
  clsKeyInCheck& check = checks_.at(used_++);
  check.SetFlags(false, true);
  check.SetHandle(edit);
  return edit;
}

void TAffineBaseDlg::SetPlaceEdits(QLineEdit* orgX, QLineEdit* orgY, QLineEdit* offsetX, QLineEdit* offsetY) {
  // The order is origin X, origin Y, offset X, offset Y. ShowShared, ReadPlace and
  // UpdatePlaceEdits all index place_ in that order, so this call must come before any of them.
  place_ = {orgX, orgY, offsetX, offsetY};
}

QHBoxLayout* TAffineBaseDlg::ChoicesRow() {
  auto* row = new QHBoxLayout;
  row->addWidget(RadioGroup2);
  row->addWidget(OuterRadioG);
  return row;
}

void TAffineBaseDlg::UpdatePlaceEdits() {
  // While auto-size is checked, all four origin and offset edits are disabled.
  for (QLineEdit* edit : place_) mvdlg::SetEditEnabled(edit, !CheckBox1->isChecked());
}

void TAffineBaseDlg::ShowShared() {
  place_[0]->setText(mvdlg::FloatToText(record_.OrgX));
  place_[1]->setText(mvdlg::FloatToText(record_.OrgY));
  place_[2]->setText(mvdlg::FloatToText(record_.OffsetX));
  place_[3]->setText(mvdlg::FloatToText(record_.OffsetY));
  CheckBox1->setChecked(record_.AutoSize != 0);
  UpdatePlaceEdits();
  RadioGroup2->SetItemIndex(record_.Interpolation);
  // Items sit one below the stored method, so method 1 shows item 0; ReadChecked adds the 1 back.
  OuterRadioG->SetItemIndex(common_.BorderMethod - 1);
  ShowHideDlg(common_.SkipNextDlg);
}

void TAffineBaseDlg::ReadPlace(GeomInput* in) const {
  // Disabled edits are read too.
  in->OrgX = mvgeomdlg::ReadValue(place_[0]->text(), 0);
  in->OrgY = mvgeomdlg::ReadValue(place_[1]->text(), 0);
  in->OffsetX = mvgeomdlg::ReadValue(place_[2]->text(), 0);
  in->OffsetY = mvgeomdlg::ReadValue(place_[3]->text(), 0);
}

int TAffineBaseDlg::ReadChecked(int mode, const GeomInput& in) {
  // The work is done on a copy. If ComputeAffineParams returns a message, the record and common_
  // stay untouched and -1 is returned.
  tag_AFFINEPRM r = record_;
  if (const char* message = ComputeAffineParams(mode, in, &r)) {
    mvdlg::ShowInfo(QString::fromUtf8(message));
    return -1;
  }
  r.AutoSize = CheckBox1->isChecked() ? 1 : 0;
  r.Interpolation = RadioGroup2->ItemIndex();
  // The record is committed only after a successful computation and once the box and interpolation
  // are set.
  record_ = r;
  common_.BorderMethod = OuterRadioG->ItemIndex() + 1;
  common_.SkipNextDlg = HideDlgState();
  return 0;
}
