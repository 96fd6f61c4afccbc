// What the coordinate and the affine dialog share: the canvas-size box with
// the centre and offset edits it disables, the interpolation and blank-value
// choices, the preview button, and the read step's check: values the
// geometry library cannot use are refused with a message, the records stay
// as they were and the dialog stays open (no preview is asked for).
#pragma once
#include <array>

#include "mvdialogs/geomparams.h"
#include "mvdialogs/optdlgbase.h"
#include "mvkeyfilter/keyincheck.h"
#include "mvparams/prmrecords.h"

class QHBoxLayout;
class QLineEdit;

class MV_CLASS_EXPORT TAffineBaseDlg : public TRecordOptDlg<tag_AFFINEPRM> {
 public:
  TAffineBaseDlg(HWINDOW owner, const QString& caption);
  ~TAffineBaseDlg() override;

  QCheckBox* CheckBox1;  // AutoSize
  TRadioGroup* RadioGroup2;
  TRadioGroup* OuterRadioG;
  QPushButton* Button2;

 protected:
  // A numeric edit (decimal with a leading minus), named.
  QLineEdit* MakeEdit(const char* name);
  // The centre and offset edits: enabled exactly while AutoSize is unticked.
  void SetPlaceEdits(QLineEdit* orgX, QLineEdit* orgY, QLineEdit* offsetX, QLineEdit* offsetY);
  // The interpolation and blank-value choices side by side.
  QHBoxLayout* ChoicesRow();
  // The shared boxes from the records.
  void ShowShared();
  // The centre and offset edits' texts as GeomInput takes them.
  void ReadPlace(GeomInput* in) const;
  // The check and, when it passes, the shared controls: 0, or -1 refused.
  int ReadChecked(int mode, const GeomInput& in);

 private:
  void UpdatePlaceEdits();

  std::array<QLineEdit*, 4> place_{};
  std::array<clsKeyInCheck, 8> checks_;
  int used_ = 0;
};
