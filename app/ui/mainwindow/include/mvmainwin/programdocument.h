// The program's document behind the main window: clsMvrChild with the
// environment's services and its front ends for files and the clipboard.
#pragma once
#include <memory>

#include "mvdocument/mvrchild.h"
#include "mvmainwin/maindocument.h"

class clsEnv;
class clsEnvDocServices;
class clsMvrFrontEnds;

// The user interface the document calls: the option dialogs; functions
// without a result window yet show none.
class MV_CLASS_EXPORT ProgramDocUi : public IMvrDocUi {
 public:
  std::unique_ptr<IMvrOptionDlg> CreateOptionDlg(const MvrOptionDlgRequest& request) override;
  void ShowHistogram(HWINDOW, int, const tag_HISTDATA&) override {}
  bool ShowAnalyResult(HWINDOW, int, void*) override { return false; }
  void SetBusy(bool busy) override;
};

class MV_CLASS_EXPORT ProgramDocument : public MainDocument {
 public:
  ProgramDocument(clsEnv& env, clsMovraPrm& prm, HWINDOW host, std::unique_ptr<IMvrDocUi> ui = {});
  ~ProgramDocument() override;

  clsMvrChild& Doc() { return *doc_; }
  clsMvrFrontEnds& FrontEnds() { return *frontEnds_; }

  CMovraChildImg* CurrentSlot() const override { return doc_->CurrentSlot(); }
  std::string FileName() const override { return doc_->FileName; }
  int CurrentType() const override;
  int OpenFile(const std::string& path, int format) override;
  int SaveFile(const std::string& path, int format) override;
  int CopyDib() override;
  int PasteDib() override;
  int CaptureBoard1() override;
  int CaptureBoard2() override;
  bool CanCapture(int board) const override;

  void ActionExecute(QAction* action, int funcId) override;
  void ActionUpdate(QAction* action, int funcId) override;
  bool IsIdle() const override { return doc_->IsIdle(); }
  bool CanUseImage() const override { return doc_->CanUseImage(); }
  bool CanPaste(bool clipboardHasImage) const override { return doc_->CanPaste(clipboardHasImage); }
  void RefreshAllDisplays() override { doc_->RefreshAllDisplays(); }

  void RunPreview() override { doc_->RunPreview(); }
  void RelayUserFuncMsg(intptr_t w, intptr_t l) override { doc_->RelayUserFuncMsg(w, l); }
  void HighlightValue(intptr_t w, intptr_t l) override { doc_->HighlightValue(w, l); }
  void ReleaseResultForm(intptr_t w, intptr_t l) override { doc_->ReleaseResultForm(w, l); }

 private:
  std::unique_ptr<clsEnvDocServices> services_;
  std::unique_ptr<IMvrDocUi> ui_;
  std::unique_ptr<clsMvrChild> doc_;
  std::unique_ptr<clsMvrFrontEnds> frontEnds_;
};
