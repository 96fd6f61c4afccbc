// TLinearRangeDlg: the rule dialog of the linear-rule frame, one rule per
// run: the input range and the outputs of its two ends.
#pragma once
#include <QDialog>

#include <array>

#include "mv/export.h"
#include "mvkeyfilter/keyincheck.h"
#include "mvparams/prmrecords.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

class MV_CLASS_EXPORT TLinearRangeDlg : public QDialog {
 public:
  explicit TLinearRangeDlg(QWidget* owner);
  ~TLinearRangeDlg() override;

  // The four edits from a rule.
  void SetRule(const tag_LINERULE& rule);
  // The rule the edits give after OK: text that is no number reads 0 for the
  // lower ends and the maximum for the upper ends.
  tag_LINERULE Rule(uint32_t inMax, uint32_t outMax) const;

  QGroupBox* GroupBox1;
  QLineEdit* ILoEdit;
  QLineEdit* IHiEdit;
  QLineEdit* OLoEdit;
  QLineEdit* OHiEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  // Closes with OK only for an upper input not below the lower one, and
  // equal outputs where the inputs are equal.
  void OKBtnClick();

  std::array<clsKeyInCheck, 4> checks_;
};
