// TAffineOptDlg.
#include "mvdialogs/affinedlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "geomtext.h"
#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/textconv.h"

using mvdlg::Named;

// The matrix dialog has eight edits: four matrix entries plus the origin and offset pairs handed
// to the base.
TAffineOptDlg::TAffineOptDlg(HWINDOW owner) : TAffineBaseDlg(owner, QStringLiteral("アフィン変換　オプション")) {
  setObjectName(QStringLiteral("AffineOptDlg"));
  GroupBox1 = Named(new QGroupBox(QStringLiteral("変換行列(&M)")), "GroupBox1");
  // Created row by row, so Tab runs along the X' row, then the Y' row.
  C00Edit = MakeEdit("C00Edit");
  C10Edit = MakeEdit("C10Edit");
  C20Edit = MakeEdit("C20Edit");
  C30Edit = MakeEdit("C30Edit");
  C01Edit = MakeEdit("C01Edit");
  C11Edit = MakeEdit("C11Edit");
  C21Edit = MakeEdit("C21Edit");
  C31Edit = MakeEdit("C31Edit");
  CheckBox1->setText(QStringLiteral("キャンバスのサイズを変換後の画像サイズに合わせる"));
  // The third and fourth columns of the equation, C20/C21 and C30/C31, are the origin and offset,
  // so auto-size disables them.
  SetPlaceEdits(C20Edit, C21Edit, C30Edit, C31Edit);

  // The grid shows X' = C00 X + C10 Y (written X, -, C20) + C30, and the same for Y' on the second
  // row; that is, the matrix applied to the point less the origin, plus the offset.
  auto* equation = new QGridLayout(GroupBox1);
  equation->addWidget(new QLabel(QStringLiteral("X'")), 0, 0);
  equation->addWidget(new QLabel(QStringLiteral("Y'")), 1, 0);
  // The "=" and "+" labels span both rows.
  equation->addWidget(new QLabel(QStringLiteral("=")), 0, 1, 2, 1);
  equation->addWidget(C00Edit, 0, 2);
  equation->addWidget(C10Edit, 0, 3);
  equation->addWidget(C01Edit, 1, 2);
  equation->addWidget(C11Edit, 1, 3);
  equation->addWidget(new QLabel(QStringLiteral("X　-　")), 0, 4);
  equation->addWidget(new QLabel(QStringLiteral("Y　-　")), 1, 4);
  equation->addWidget(C20Edit, 0, 5);
  equation->addWidget(C21Edit, 1, 5);
  equation->addWidget(new QLabel(QStringLiteral("+")), 0, 6, 2, 1);
  equation->addWidget(C30Edit, 0, 7);
  equation->addWidget(C31Edit, 1, 7);
  auto* content = new QVBoxLayout;
  content->addWidget(GroupBox1);
  content->addWidget(CheckBox1);
  content->addLayout(ChoicesRow());
  SetContent(content, Button2);
}

TAffineOptDlg::~TAffineOptDlg() = default;

void TAffineOptDlg::FormShow() {
  // The digits in an edit's name are its column and then its row, so C10 holds XY and C01 holds
  // YX.
  C00Edit->setText(mvdlg::FloatToText(record_.XX));
  C10Edit->setText(mvdlg::FloatToText(record_.XY));
  C01Edit->setText(mvdlg::FloatToText(record_.YX));
  C11Edit->setText(mvdlg::FloatToText(record_.YY));
  ShowShared();
}

int TAffineOptDlg::ReadControls() {
  GeomInput in;
  // Unreadable diagonal entries default to 1 and off-diagonal entries to 0, so blank edits fall
  // back to the identity.
  in.XX = mvgeomdlg::ReadValue(C00Edit->text(), 1.0);
  in.XY = mvgeomdlg::ReadValue(C10Edit->text(), 0.0);
  in.YX = mvgeomdlg::ReadValue(C01Edit->text(), 0.0);
  in.YY = mvgeomdlg::ReadValue(C11Edit->text(), 1.0);
  ReadPlace(&in);
  // kGeomMatrix selects the matrix computation; a -1 result leaves the record as it was.
  return ReadChecked(kGeomMatrix, in);
}
