// TOptDlgBase: what every option dialog shares. The document creates a
// dialog for one run, hands it the function's common block and record
// (SetParams of the dialog class), shows it modally, reads both back
// (GetParams) before every execution and preview, and deletes it after the
// run. A dialog edits its own copies only; it reaches the document solely
// through UM_PREVIEW, sent synchronously to the owner window.
//
// The busy flag is set while the dialog fills or converts its own controls,
// so that the change handlers those changes raise do nothing.
#pragma once
#include <QDialog>

#include <functional>

#include "mv/export.h"
#include "mv/optcommon.h"
#include "mvplatform/usermessages.h"
#include "mvplatform/window.h"

#include "mvdialogs/postprocframe.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLayout;
class QPushButton;
class QSpacerItem;
class TRadioGroup;

class MV_CLASS_EXPORT TOptDlgBase : public QDialog {
 public:
  // `owner`: the main window, whose widget becomes the parent. Dialogs
  // without a preview keep no handle (keepOwner false).
  TOptDlgBase(HWINDOW owner, const QString& caption, bool keepOwner = true);
  ~TOptDlgBase() override;

  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QCheckBox* HideDlgCheck;  // never visible

  // The window-size list: one item " %2d × %-2d" per half size 1 .. the
  // smaller of 25 and the block's largest half size; WinSize - 1 selected,
  // the nearest item when WinSize lies outside the list.
  static void FillSizeList(QComboBox* box, const tag_OPTCOMMON& common);
  // WinSize as the list shows it (0 with nothing selected).
  static int32_t SizeListWinSize(const QComboBox* box);

 protected:
  // Sets the busy flag for its lifetime.
  class BusyScope {
   public:
    explicit BusyScope(TOptDlgBase* dlg) : dlg_(dlg), old_(dlg->busy_) { dlg->busy_ = 1; }
    ~BusyScope() { dlg_->busy_ = old_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    TOptDlgBase* dlg_;
    int32_t old_;
  };

  // Records to controls, called on every show unless busy (under the flag).
  virtual void FormShow() = 0;
  // Controls to records: 0, or -1 when a value was refused (the geometry
  // dialogs only). Callers test the busy flag.
  virtual int ReadControls() = 0;

  // The read step as every handler runs it: open in-place editors commit
  // first, so nothing typed is missed.
  int ReadStep();
  // OK: unless busy the read step; the dialog closes with OK unless the
  // read step refused a value.
  void OKBtnClick();
  // The preview button: unless busy the read step, `afterRead`, and then
  // UM_PREVIEW unless the read step refused a value.
  void PreviewClick(const std::function<void()>& afterRead = {});
  // UM_PREVIEW to the owner; the document runs the operation before this
  // returns. A preview asked for while one is running (from a message box
  // the first one showed) is dropped.
  void SendPreview();
  // What the preview sends: UM_PREVIEW with wParam 0, unless a plug-in's
  // dialog names the message its host handed over and its own wParam.
  void SetPreviewMessage(unsigned message, intptr_t wParam);

  // SkipNextDlg from the hidden box (1 ticked, else 0).
  int32_t HideDlgState() const;
  void ShowHideDlg(int32_t skipNextDlg);

  // Shared controls.
  QPushButton* MakePreviewButton(const char* name);
  static QGroupBox* MakeSizeGroup(QComboBox** sizeComboBox);
  // Border method of the neighbourhood filters: items 0..4 are the method.
  static TRadioGroup* MakeBorderRadioGroup();
  // Blank value of the geometric dialogs: item = BorderMethod - 1.
  static TRadioGroup* MakeBlankRadioGroup();
  // Puts the dialog's own controls beside the button column (OK, Cancel,
  // then the preview button where there is one).
  // Never narrower than its caption needs.
  void SetContent(QLayout* content, QPushButton* preview);
  // The user may resize the dialog (SetContent makes a fixed border).
  void SetSizeable();

  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

  int32_t busy_ = 0;

 private:
  void FitCaption();

  HWINDOW owner_ = nullptr;
  QSpacerItem* captionStrut_ = nullptr;
  bool previewing_ = false;
  unsigned previewMessage_ = UM_PREVIEW;
  intptr_t previewWParam_ = 0;
};

// An option dialog with its own copies of the common block and of one
// record type. Dialogs that embed the post-processing frame set frame_: the
// frame then gets its record with the block and hands it back with it.
template <typename Record>
class TRecordOptDlg : public TOptDlgBase {
 public:
  using TOptDlgBase::TOptDlgBase;

  // Called once, before the dialog is shown; ignored while busy.
  void SetParams(const tag_OPTCOMMON& common, const Record& record) {
    if (busy_) return;
    common_ = common;
    record_ = record;
    if (frame_) frame_->SetRecord(common_.PostProc);
    ParamsTaken();
  }
  // Called before every execution and preview; ignored while busy.
  void GetParams(tag_OPTCOMMON* common, Record* record) {
    if (busy_) return;
    if (frame_) frame_->GetRecord(&common_.PostProc);
    *common = common_;
    *record = record_;
    ParamsHandedOut(common);
  }

 protected:
  // What a dialog adds to SetParams and GetParams.
  virtual void ParamsTaken() {}
  virtual void ParamsHandedOut(tag_OPTCOMMON*) {}

  // The frame's part of FormShow and of the read step.
  void ShowFrame() {
    frame_->ShowValues();
    frame_->UpdateEnables();
  }
  void ReadFrame() {
    frame_->ReadControls();
    frame_->GetRecord(&common_.PostProc);
  }

  tag_OPTCOMMON common_{};
  Record record_{};
  TPostProcFrame* frame_ = nullptr;
};
