// TMonoOptDlg: options of the binarisation: two thresholds (the second used
// only by the "between" types), the rule, and auto-preview.
#pragma once
#include "mvdialogs/optdlgbase.h"
#include "mvkeyfilter/keyincheck.h"
#include "mvparams/prmrecords.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

class MV_CLASS_EXPORT TMonoOptDlg : public TRecordOptDlg<tag_MONOPRM> {
 public:
  explicit TMonoOptDlg(HWINDOW owner);
  ~TMonoOptDlg() override;

  QGroupBox* GroupBox1;
  QLabel* LoLabel;
  QSlider* LoTrackBar;
  QLineEdit* LoEdit;
  QLabel* LoMinLabel;
  QLabel* LoMaxLabel;
  QLabel* HiLabel;
  QSlider* HiTrackBar;
  QLineEdit* HiEdit;
  QLabel* HiMinLabel;
  QLabel* HiMaxLabel;
  TRadioGroup* DescRadioG;
  QCheckBox* PreViewCheck;
  QPushButton* LoButton;

 protected:
  void FormShow() override;
  int ReadControls() override;

 private:
  // The second threshold follows the rule; previews when auto-preview is on.
  void UpdateEnables();
  void TrackBarChange(QSlider* bar, QLineEdit* edit);
  void ReadAndRefresh();
  // The edit as a threshold within the bar's range; the edit shows a limit it was cut to.
  static int32_t ReadThreshold(QLineEdit* edit, const QSlider* bar);

  clsKeyInCheck loCheck_;
  clsKeyInCheck hiCheck_;
};
