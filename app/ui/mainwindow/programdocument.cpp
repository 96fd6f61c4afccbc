// ProgramDocument: the main window's way to clsMvrChild.
#include "mvmainwin/programdocument.h"

#include <QAction>
#include <QApplication>

#include "mvenv/docenv.h"
#include "mvenv/env.h"
#include "mvplatform/usermessages.h"

void ProgramDocUi::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

ProgramDocument::ProgramDocument(clsEnv& env, clsMovraPrm& prm, HWINDOW host, std::unique_ptr<IMvrDocUi> ui)
    : env_(env),
      host_(host),
      services_(std::make_unique<clsEnvDocServices>(env)),
      ui_(ui ? std::move(ui) : std::make_unique<ProgramDocUi>()),
      doc_(std::make_unique<clsMvrChild>(host, prm, services_.get(), ui_.get())) {}

ProgramDocument::~ProgramDocument() = default;

int ProgramDocument::CurrentType() const {
  const CMovraChildImg* slot = doc_->CurrentSlot();
  return slot && slot->GetMain()->HasImage() ? doc_->CurrentType() : 0;
}

void ProgramDocument::ActionExecute(QAction*, int funcId) { doc_->ActionExecute(funcId); }

void ProgramDocument::ActionUpdate(QAction* action, int funcId) { action->setEnabled(doc_->ActionUpdate(funcId)); }

int ProgramDocument::OpenFile(const std::string& path, int format) {
  if (!doc_->IsIdle()) return -105;
  CMovraImg image;
  const tag_IMAGEDESC& raw = env_.RawDesc;
  int rc = format == 0 ? image.Load(path.c_str(), 0, raw.width, raw.height, raw.bitsPerSample ? raw.bitsPerSample : 8,
                                    raw.colourType, raw.planar, raw.byteOrder)
                       : image.Load(path.c_str(), format);
  if (rc != 0) rc = clsMvrChild::MapImgError(rc);
  if (rc == 0) rc = doc_->SetCurrentImage(image);
  if (rc != 0) {
    doc_->ShowError(rc);
    return rc;
  }
  doc_->ClearStacks();
  doc_->FileName = path;
  SendMessage(host_, UM_IMAGERESIZED, 0, 1);
  SendMessage(host_, UM_IMAGECHANGED, 0, 0);
  return 0;
}

int ProgramDocument::SaveFile(const std::string& path, int format) {
  if (!doc_->CanUseImage()) return -105;
  const int rc = doc_->CurrentSlot()->GetMain()->Save(path.c_str(), format);
  if (rc != 0) {
    doc_->ShowError(clsMvrChild::MapImgError(rc));
    return rc;
  }
  doc_->FileName = path;
  return 0;
}
