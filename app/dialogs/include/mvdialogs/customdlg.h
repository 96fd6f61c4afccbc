// TCustomOptDlg: options of the custom convolution kernel. The kernel grid
// shows 3 x 3 up to 51 x 51 coefficients of a 51 x 51 working grid that
// keeps the coefficients outside the size shown; the dialog fills every
// cell with one value, corrects the kernel automatically (gain so that the
// result sums to 1, or the centre so that the kernel sums to 0), and loads
// and saves kernel files in CUST beside the program.
#pragma once
#include <string>

#include "mvdialogs/kernelfile.h"
#include "mvdialogs/optdlgbase.h"
#include "mvkeyfilter/keyincheck.h"
#include "mvparams/prmrecords.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

class MV_CLASS_EXPORT TCustomOptDlg : public TRecordOptDlg<tag_CUSTOMPRM> {
 public:
  explicit TCustomOptDlg(HWINDOW owner);
  ~TCustomOptDlg() override;

  // Unlike the other dialogs, taken and handed out even while busy. A stored
  // WinSize outside 0..25 is held to that range.
  void SetParams(const tag_OPTCOMMON& common, const tag_CUSTOMPRM& record);
  void GetParams(tag_OPTCOMMON* common, tag_CUSTOMPRM* record);

  // The half size shown and the working grid (for tests and the document).
  int HalfSize() const { return n_; }
  const mvkernel::KernelGrid& Kernel() const { return grid_; }

  QGroupBox* GroupBox4;
  QTableWidget* OprGrid;  // the headers show -n .. n
  QLabel* Label6;
  QLineEdit* FillEdit;
  QLabel* Label7;
  QPushButton* FillButton;
  QPushButton* OpenBitBtn;
  QPushButton* SaveBitBtn;
  QComboBox* SizeComboBox;
  TRadioGroup* AutoCorrectRadioG;
  TRadioGroup* OuterRadioG;
  TPostProcFrame* PostProcFrame1;
  QPushButton* PreviewButton;

  // The folder the file dialogs start in: CUST beside the program.
  static std::string KernelFolder();

 protected:
  void FormShow() override;
  int ReadControls() override;

 private:
  void ShowGrid();
  void ReadGrid();
  // FillEdit into FillValue; false (after the message) when it is no number.
  bool ReadFillValue();
  void ApplyCorrection();
  void LockRefresh();
  void Remember();
  void RestoreGain();
  void RestoreCentre();
  double KernelSum() const;
  double& Centre() { return grid_[mvkernel::Index(0, 0)]; }

  void ReadCorrectShow();
  void AutoCorrectRadioGClick();
  void FillButtonClick();
  void OpenBitBtnClick();
  void SaveBitBtnClick();
  // The first cell editor of the run beeps; every one takes the key filter.
  void CellEditorCreated(QLineEdit* editor);

  mvkernel::KernelGrid grid_{};
  int n_ = 1;
  double rememberedCentre_ = 0;
  double rememberedGain_ = 1;
  int32_t rememberedLinear_ = 0;
  bool editorHooked_ = false;
  std::string fileName_;  // proposed by both file dialogs
  clsKeyInCheck cellCheck_;
  clsKeyInCheck fillCheck_;
};
