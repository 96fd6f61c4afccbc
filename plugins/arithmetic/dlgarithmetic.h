// TDlgArithmetic: the options of one arithmetic run — the operand BMP file,
// the operation and the post-processing. OK and the preview go on only when
// the operand fits the image; the preview asks the host with the message and
// entry index the plug-in was handed.
#pragma once
#include "mvdialogs/optdlgbase.h"
#include "settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPostProcFrame;
class TRadioGroup;

namespace arith {

class TDlgArithmetic : public TRecordOptDlg<ArithmeticSettings> {
 public:
  // `host`: the host's main window, the dialog's parent and the preview's target.
  explicit TDlgArithmetic(HWINDOW host);
  ~TDlgArithmetic() override;

  // The plug-in names the host's preview message, with the function's entry
  // index as its wParam.
  using TOptDlgBase::SetPreviewMessage;

  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  QPushButton* ButtonPreview;
  QCheckBox* CheckHideDlg;  // never visible
  QGroupBox* GroupBox2;
  QLabel* Label3;
  QLineEdit* EditFileName;
  QPushButton* BitBtnOpen;
  TRadioGroup* RadioGroupType;
  TPostProcFrame* FramePostProc1;

 protected:
  void FormShow() override;
  // The controls, then the operand check: -1 (after its message) when the
  // file does not fit, so OK keeps the dialog open and no preview is sent.
  int ReadControls() override;

 private:
  void BitBtnOpenClick();
};

}  // namespace arith
