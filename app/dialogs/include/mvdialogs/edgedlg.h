// TEdgeOptDlg: options of the edge operators: how the horizontal and
// vertical responses combine, the border method and the post-processing
// frame.
#pragma once
#include "mvdialogs/optdlgbase.h"
#include "mvparams/prmrecords.h"

class TPostProcFrame;

class MV_CLASS_EXPORT TEdgeOptDlg : public TRecordOptDlg<tag_EDGEPRM> {
 public:
  explicit TEdgeOptDlg(HWINDOW owner);
  ~TEdgeOptDlg() override;

  TRadioGroup* MixRadioG;
  TRadioGroup* OuterRadioG;
  TPostProcFrame* PostProcFrame1;
  QPushButton* Button2;

 protected:
  void FormShow() override;
  int ReadControls() override;

};
