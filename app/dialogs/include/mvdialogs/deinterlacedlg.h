// TDeInterlaceOptDlg: options of de-interlacing: which field stays and the
// method (decimation only). No preview; the controls are read on OK only.
#pragma once
#include "mvdialogs/optdlgbase.h"
#include "mvparams/prmrecords.h"

class MV_CLASS_EXPORT TDeInterlaceOptDlg : public TRecordOptDlg<tag_DEINTERPRM> {
 public:
  explicit TDeInterlaceOptDlg(HWINDOW owner);
  ~TDeInterlaceOptDlg() override;

  TRadioGroup* FieldRadioG;
  TRadioGroup* MethodRadioG;

 protected:
  void FormShow() override;
  int ReadControls() override;
};
