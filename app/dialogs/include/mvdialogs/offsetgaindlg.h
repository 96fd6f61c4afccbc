// TOffsetGainDlg: the gain and offset of the table frame's expression
// (entry i becomes i x gain + offset).
#pragma once
#include <QDialog>

#include "mv/export.h"
#include "mvkeyfilter/keyincheck.h"

class QLineEdit;
class QPushButton;

class MV_CLASS_EXPORT TOffsetGainDlg : public QDialog {
 public:
  explicit TOffsetGainDlg(QWidget* owner);
  ~TOffsetGainDlg() override;

  QLineEdit* OffsetEdit;
  QLineEdit* GainEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  // A text that is no number becomes "0.0" (offset) or "1.0" (gain); the
  // dialog then closes with OK.
  void OKBtnClick();

  clsKeyInCheck offsetCheck_;
  clsKeyInCheck gainCheck_;
};
