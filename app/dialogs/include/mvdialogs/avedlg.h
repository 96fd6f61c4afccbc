// TAveOptDlg: options of the smoothing filter (box average or Gaussian):
// window size, weighting, sigma, border method, auto-preview and the
// post-processing frame.
#pragma once
#include "mvdialogs/optdlgbase.h"
#include "mvkeyfilter/keyincheck.h"
#include "mvparams/prmrecords.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class TPostProcFrame;

class MV_CLASS_EXPORT TAveOptDlg : public TRecordOptDlg<tag_AVEPRM> {
 public:
  explicit TAveOptDlg(HWINDOW owner);
  ~TAveOptDlg() override;

  QComboBox* SizeComboBox;
  TRadioGroup* WeightRadioG;
  QGroupBox* GroupBox2;
  QSlider* SigmaTrackBar;
  QLineEdit* SigmaEdit;
  TRadioGroup* OuterRadioG;
  QCheckBox* PreViewCheck;
  TPostProcFrame* PostProcFrame1;
  QPushButton* Button2;

 protected:
  void FormShow() override;
  int ReadControls() override;

 private:
  // Sigma controls follow the weighting; previews when auto-preview is on.
  void UpdateEnables();
  void SigmaTrackBarChange();
  void ReadAndRefresh();

  clsKeyInCheck sigmaCheck_;
};
