// TMorphOptDlg: options of the custom two-level morphology: shrink or
// expand, OR or AND of the selected neighbours, the eight neighbours, and
// the border. Its border list has four items: through, 0, 255 and mirror.
#pragma once
#include "mvdialogs/optdlgbase.h"
#include "mvparams/prmrecords.h"

class QGroupBox;

class MV_CLASS_EXPORT TMorphOptDlg : public TRecordOptDlg<tag_MORPHPRM> {
 public:
  explicit TMorphOptDlg(HWINDOW owner);
  ~TMorphOptDlg() override;

  TRadioGroup* ProcRadioG;
  TRadioGroup* CombinationRadioG;
  QGroupBox* NeighborGroupBox;
  // Upper left, up, upper right, left, right, lower left, down, lower
  // right: bits 0 to 7 of Neighbor.
  QCheckBox* NeighborCheckBox[8];
  TRadioGroup* OuterRadioG;
  QPushButton* Button2;

 protected:
  void FormShow() override;
  int ReadControls() override;
  // The dialog's copy of BorderMethod names the item of OuterRadioG.
  void ParamsTaken() override;
  void ParamsHandedOut(tag_OPTCOMMON* common) override;
};
