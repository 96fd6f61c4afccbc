// TRankOptDlg: options of the minimum, maximum and median filters: window
// size, border method and the post-processing frame. The explicit rank
// (direction and rank number) belongs to no menu function: its controls
// exist but are never shown.
#pragma once
#include "mvdialogs/optdlgbase.h"
#include "mvparams/prmrecords.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class TPostProcFrame;

class MV_CLASS_EXPORT TRankOptDlg : public TRecordOptDlg<tag_RANKPRM> {
 public:
  explicit TRankOptDlg(HWINDOW owner);
  ~TRankOptDlg() override;

  QComboBox* SizeComboBox;
  TRadioGroup* OuterRadioG;
  TRadioGroup* TypeRadioG;
  QGroupBox* RankGroup;
  QLineEdit* RankEdit;
  TPostProcFrame* PostProcFrame1;
  QPushButton* RankButton;

 protected:
  void FormShow() override;
  int ReadControls() override;

};
