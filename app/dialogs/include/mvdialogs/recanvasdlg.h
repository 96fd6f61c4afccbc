// TReCanvasOptDlg: options of the canvas resize: the new width and height,
// the insert position (shown, never editable) and the background level. No
// preview; the controls are read on OK only.
#pragma once
#include "mvdialogs/optdlgbase.h"
#include "mvkeyfilter/keyincheck.h"
#include "mvparams/prmrecords.h"

class QGroupBox;
class QLabel;
class QLineEdit;

class MV_CLASS_EXPORT TReCanvasOptDlg : public TRecordOptDlg<tag_RECANVASPRM> {
 public:
  explicit TReCanvasOptDlg(HWINDOW owner);
  ~TReCanvasOptDlg() override;

  QGroupBox* SizeGroupBox;
  QLabel* Label1;
  QLineEdit* WidthEdit;
  QLabel* Label2;
  QLineEdit* HeightEdit;
  QGroupBox* PositionGroupBox;
  QLabel* Label3;
  QLineEdit* XOrgEdit;
  QLabel* Label4;
  QLineEdit* YOrgEdit;
  TRadioGroup* BackGroundRadioG;

 protected:
  void FormShow() override;
  int ReadControls() override;

 private:
  clsKeyInCheck widthCheck_;
  clsKeyInCheck heightCheck_;
  clsKeyInCheck xOrgCheck_;
  clsKeyInCheck yOrgCheck_;
};
