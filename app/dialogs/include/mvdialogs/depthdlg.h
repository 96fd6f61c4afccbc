// TDepthOptDlg: options of the depth conversions and the tone correction
// (FuncId 3, 4, 5), and the editor of the display tables. One record holds
// the data of three methods (linear rules, bit selection, look-up tables)
// for up to four channels; one frame per method edits them. Only the
// selected method's frame shows, but all three follow the channel and
// same-for-all switches and give their part back, so the record always
// carries all three.
#pragma once
#include <functional>
#include <string>

#include "mvdialogs/optdlgbase.h"
#include "mvparams/prmrecords.h"

class QCheckBox;
class QPushButton;
class TDepthFrame;
class TFrameDBit;
class TFrameDLine;
class TFrameDLUT;
class TRadioGroup;

class MV_CLASS_EXPORT TDepthOptDlg : public TRecordOptDlg<tag_DEPTHPRM> {
 public:
  explicit TDepthOptDlg(HWINDOW owner);
  ~TDepthOptDlg() override;

  // Called once before the dialog shows; the third argument is unused (0).
  void SetParams(const tag_OPTCOMMON& common, const tag_DEPTHPRM& record, int32_t unused = 0);
  // The frames' parts into the dialog's record, then both records out.
  void GetParams(tag_OPTCOMMON* common, tag_DEPTHPRM* record);

  // The frame of a method 0..2, or null.
  TDepthFrame* Frame(int method) const;

  TFrameDLine* FrameDLine;
  TFrameDBit* FrameDBit;
  TFrameDLUT* FrameDLUT;
  QPushButton* PreviewButton;
  QPushButton* LoadButton;
  QPushButton* SaveButton;
  QPushButton* DefaultButton;
  TRadioGroup* MethodRadioGroup;
  TRadioGroup* ColorRadioGroup;
  QCheckBox* SameCheckBox;

  void MethodRadioGroupClick();
  void ColorRadioGroupClick();
  void SameCheckBoxClick();
  void DefaultButtonClick();
  void LoadButtonClick();
  void SaveButtonClick();

  // The file dialogs' folder (the LUT folder beside the program) and the
  // names they propose next.
  const std::string& TableFolder() const { return tableFolder_; }
  const std::string& OpenFileName() const { return openName_; }
  const std::string& SaveFileName() const { return saveName_; }

 protected:
  void FormShow() override;
  // Shows the read failure (OK and preview) and refuses.
  int ReadControls() override;
  // OK makes the record valid.
  void accept() override;

 private:
  // The frames' values and the dialog's choices into the controls.
  int ShowDialogValues();
  // The frames' controls and the dialog's choices into the record.
  int ReadDialog();
  int UpdateEnables();
  void ShowMethodFrame(int method);
  // The frames' place takes the size of the largest frame of the conversion.
  void FitFramePlace();
  // The channel and same-for-all switches: `step` on each frame, then the
  // enable step; the first frame that fails shows its message (line, bit, table).
  void SwitchFrames(const std::function<int(TDepthFrame*)>& step, const QString (&failures)[3]);
  void FileStep(bool save);

  QWidget* framePlace_ = nullptr;
  int channels_ = 1;
  bool framesHaveRecord_ = false;
  std::string tableFolder_;
  std::string openName_;
  std::string saveName_;
};
