// ProgramDocument: the main window's way to clsMvrChild.
#include "mvmainwin/programdocument.h"

#include <QAction>
#include <QApplication>

#include "mvdialogs/optdlgfactory.h"
#include "mvenv/docenv.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"

std::unique_ptr<IMvrOptionDlg> ProgramDocUi::CreateOptionDlg(const MvrOptionDlgRequest& request) {
  return ::CreateOptionDlg(request);
}

void ProgramDocUi::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

ProgramDocument::ProgramDocument(clsEnv& env, clsMovraPrm& prm, HWINDOW host, std::unique_ptr<IMvrDocUi> ui)
    : services_(std::make_unique<clsEnvDocServices>(env)),
      ui_(ui ? std::move(ui) : std::make_unique<ProgramDocUi>()),
      doc_(std::make_unique<clsMvrChild>(host, prm, services_.get(), ui_.get())),
      frontEnds_(std::make_unique<clsMvrFrontEnds>(*doc_, env, host, qobject_cast<QWidget*>(WindowObject(host)))) {}

ProgramDocument::~ProgramDocument() = default;

int ProgramDocument::CurrentType() const {
  const CMovraChildImg* slot = doc_->CurrentSlot();
  return slot && slot->GetMain()->HasImage() ? doc_->CurrentType() : 0;
}

void ProgramDocument::ActionExecute(QAction*, int funcId) { doc_->ActionExecute(funcId); }

void ProgramDocument::ActionUpdate(QAction* action, int funcId) { action->setEnabled(doc_->ActionUpdate(funcId)); }

int ProgramDocument::OpenFile(const std::string& path, int format) { return frontEnds_->OpenFile(path, format); }

int ProgramDocument::SaveFile(const std::string& path, int format) { return frontEnds_->SaveFile(path, format); }

int ProgramDocument::CopyDib() {
  frontEnds_->CopyDib();
  return 0;
}

int ProgramDocument::PasteDib() { return frontEnds_->PasteDib(); }

int ProgramDocument::CaptureBoard1() { return frontEnds_->CaptureBoard1(); }

int ProgramDocument::CaptureBoard2() { return frontEnds_->CaptureBoard2(); }

bool ProgramDocument::CanCapture(int board) const {
  return board == 1 ? frontEnds_->CanCaptureBoard1() : frontEnds_->CanCaptureBoard2();
}
