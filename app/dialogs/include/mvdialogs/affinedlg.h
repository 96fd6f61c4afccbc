// TAffineOptDlg: options of the general affine transformation, shown as
// the equation X' = M (X - Org) + Offset with its eight numbers in edits.
#pragma once
#include "mvdialogs/affinebasedlg.h"

class QGroupBox;

class MV_CLASS_EXPORT TAffineOptDlg : public TAffineBaseDlg {
 public:
  explicit TAffineOptDlg(HWINDOW owner);
  ~TAffineOptDlg() override;

  QGroupBox* GroupBox1;
  QLineEdit* C00Edit;  // XX
  QLineEdit* C10Edit;  // XY
  QLineEdit* C01Edit;  // YX
  QLineEdit* C11Edit;  // YY
  QLineEdit* C20Edit;  // OrgX
  QLineEdit* C21Edit;  // OrgY
  QLineEdit* C30Edit;  // OffsetX
  QLineEdit* C31Edit;  // OffsetY

 protected:
  void FormShow() override;
  int ReadControls() override;
};
