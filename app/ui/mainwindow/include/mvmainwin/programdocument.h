// The program's document behind the main window: clsMvrChild with the
// environment's services and its front ends for files and the clipboard.
#pragma once
#include <QPointer>

#include <memory>
#include <string>

#include "mvdialogs/analyresult.h"

#include "mvdocument/mvrchild.h"
#include "mvmainwin/maindocument.h"

class clsEnv;
class clsEnvDocServices;
class clsMvrFrontEnds;

// The user interface the document calls: the option dialogs, the histogram
// window and the measurement result windows, which it holds until the
// document lets them go.
class MV_CLASS_EXPORT ProgramDocUi : public IMvrDocUi {
 public:
  // iniPath: the program INI, where the windows keep their places and paths.
  explicit ProgramDocUi(std::string iniPath);
  ~ProgramDocUi() override;
  std::unique_ptr<IMvrOptionDlg> CreateOptionDlg(const MvrOptionDlgRequest& request) override;
  void ShowHistogram(HWINDOW owner, int imageType, const tag_HISTDATA& data) override;
  bool ShowAnalyResult(HWINDOW owner, int kind, void* record) override;
  void CloseAnalyResult(int kind) override;
  void SetBusy(bool busy) override;
  // The open result window of a kind (0 projections, 1 features), or null.
  TFormAnalyResult* ResultWindow(int kind) const { return results_[kind]; }

 private:
  std::string iniPath_;
  QPointer<TFormAnalyResult> results_[2];
};

class MV_CLASS_EXPORT ProgramDocument : public MainDocument {
 public:
  ProgramDocument(clsEnv& env, clsMovraPrm& prm, HWINDOW host, std::unique_ptr<IMvrDocUi> ui = {});
  ~ProgramDocument() override;

  clsMvrChild& Doc() { return *doc_; }
  IMvrDocUi& Ui() { return *ui_; }
  clsMvrFrontEnds& FrontEnds() { return *frontEnds_; }

  CMovraChildImg* CurrentSlot() const override { return doc_->CurrentSlot(); }
  std::string FileName() const override { return doc_->FileName; }
  bool Modified() const override { return doc_->Modified; }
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
  bool CloseResultForms() override;
  // The projection curves over the view while the projection window is open.
  void PaintOverlay(QPainter& painter, const ViewArea& area) override;

 private:
  std::unique_ptr<clsEnvDocServices> services_;
  std::unique_ptr<IMvrDocUi> ui_;
  std::unique_ptr<clsMvrChild> doc_;
  std::unique_ptr<clsMvrFrontEnds> frontEnds_;
};
