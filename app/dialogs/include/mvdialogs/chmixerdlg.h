// TChMixerOptDlg: options of the channel mixer: the 4 x 5 matrix (output
// channel rows; input channel weights and a constant), the output layout
// and the post-processing frame. Cells of input channels the image lacks
// and rows of output channels not chosen are disabled.
#pragma once
#include <array>

#include "mvdialogs/optdlgbase.h"
#include "mvkeyfilter/keyincheck.h"
#include "mvparams/prmrecords.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TPostProcFrame;

class MV_CLASS_EXPORT TChMixerOptDlg : public TRecordOptDlg<tag_CHMIXPRM> {
 public:
  explicit TChMixerOptDlg(HWINDOW owner);
  ~TChMixerOptDlg() override;

  // `channels`: samples per pixel of the image the mixer reads (1, 3 or 4).
  void SetParams(int32_t channels, const tag_OPTCOMMON& common, const tag_CHMIXPRM& record);

  QGroupBox* GroupBox1;
  // Cell[row][column]: C<column><row>Edit; columns 0-3 weights, 4 the constant.
  QLineEdit* Cell[4][5];
  QLabel* LabelI[4];
  QLabel* LabelOff;
  QLabel* LabelO[4];
  QLabel* Label1;
  TRadioGroup* OutImgRadioGroup;
  TPostProcFrame* PostProcFrame1;
  QPushButton* Button2;

 protected:
  void FormShow() override;
  int ReadControls() override;

 private:
  // Output labels and editable rows for the chosen output layout.
  void OutImgRadioGroupClick();

  int32_t channels_ = 0;
  std::array<clsKeyInCheck, 20> checks_;
};
