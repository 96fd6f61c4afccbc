// TCoordinateOptDlg: options of resize (two factors), rotation and the two
// skews (an angle), one dialog whose mode the document gives. The dialog
// turns the values into the 2 x 2 matrix of tag_AFFINEPRM at every read.
#pragma once
#include "mvdialogs/affinebasedlg.h"

class QGroupBox;
class QLabel;

class MV_CLASS_EXPORT TCoordinateOptDlg : public TAffineBaseDlg {
 public:
  explicit TCoordinateOptDlg(HWINDOW owner);
  ~TCoordinateOptDlg() override;

  // `mode`: 0 resize, 1 rotation, 2 horizontal skew, 3 vertical skew.
  void SetParams(int32_t mode, const tag_OPTCOMMON& common, const tag_AFFINEPRM& record);
  int32_t Mode() const { return mode_; }

  QGroupBox* GroupBox1;
  QLabel* ValueLabel;
  QLabel* XValueLabel;
  QLineEdit* XValueEdit;
  QLabel* YValueLabel;
  QLineEdit* YValueEdit;
  QLabel* Label2;  // centre
  QLabel* Label1;  // offset
  QLabel* Label5;
  QLabel* Label6;
  QLineEdit* XOrgEdit;
  QLineEdit* YOrgEdit;
  QLineEdit* XOffsetEdit;
  QLineEdit* YOffsetEdit;
  QLabel* Label3;

 protected:
  void FormShow() override;
  int ReadControls() override;

 private:
  int32_t mode_ = 0;
};
