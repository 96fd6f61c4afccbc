// ProgramDocument: the main window's way to clsMvrChild.
#include "mvmainwin/programdocument.h"

#include <QAction>
#include <QApplication>
#include <QPainter>

#include "mvdialogs/histdlg.h"
#include "mvdialogs/optdlgfactory.h"
#include "mvenv/docenv.h"
#include "mvenv/env.h"
#include "mvfrontends/frontends.h"
#include "mvplatform/busy_cursor.h"

// Only the default ProgramDocUi is constructed here, and it is handed the INI path that its
// histogram and result windows are given.
ProgramDocUi::ProgramDocUi(std::string iniPath) : iniPath_(std::move(iniPath)) {}

ProgramDocUi::~ProgramDocUi() {
  // Every result window still held in results_ is destroyed with this object, so none outlives the
  // UI that created it.
  for (auto& window : results_) delete window.data();
}

std::unique_ptr<IMvrOptionDlg> ProgramDocUi::CreateOptionDlg(const MvrOptionDlgRequest& request) {
  return ::CreateOptionDlg(request);
}

void ProgramDocUi::ShowHistogram(HWINDOW owner, int imageType, const tag_HISTDATA& data) {
  TDlgHist dialog(owner, iniPath_);
  dialog.SetHistogram(imageType, data);  // shown even when a copy failed: it then shows no counts
  // The busy cursor is lifted only while the dialog runs; exec() returns when the user closes it.
  BusyCursorLifted lifted;  // the hourglass is for the document's work, not for the user's reading
  dialog.exec();
}

bool ProgramDocUi::ShowAnalyResult(HWINDOW owner, int kind, void* record) {
  // Only kinds 0 (location, tag_ANALYLOCPRM) and 1 (colour, tag_ANALYCOLPRM) with a record are
  // shown. The open window of that kind is closed first, so each kind has at most one window.
  if ((kind != 0 && kind != 1) || record == nullptr) return false;
  CloseAnalyResult(kind);
  auto* window = new TFormAnalyResult(owner, iniPath_);
  results_[kind] = window;
  if (kind == 0) {
    // The record's type is chosen by kind alone, so the caller must pass a record that matches the
    // kind.
    window->ShowLocation(*static_cast<const tag_ANALYLOCPRM*>(record));
  } else {
    window->ShowColor(*static_cast<const tag_ANALYCOLPRM*>(record));
  }
  // The window is modeless: the call returns true at once, and results_ keeps the window until
  // CloseAnalyResult or destruction.
  window->show();
  return true;
}

void ProgramDocUi::CloseAnalyResult(int kind) {
  if (kind != 0 && kind != 1) return;
  delete results_[kind].data();
  // The slot is null after a close, so a second close of the same kind deletes nothing.
  results_[kind] = nullptr;
}

void ProgramDocUi::SetBusy(bool busy) {
  if (busy) {
    // Qt's override cursors stack: each SetBusy(true) needs its own SetBusy(false), so after two
    // trues and one false the wait cursor still shows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

// doc_ takes raw pointers to services_ and ui_, and frontEnds_ takes a reference to *doc_, so
// those must exist before these members and outlive them. A null ui gets the default ProgramDocUi.
ProgramDocument::ProgramDocument(clsEnv& env, clsMovraPrm& prm, HWINDOW host, std::unique_ptr<IMvrDocUi> ui)
    : services_(std::make_unique<clsEnvDocServices>(env)),
      ui_(ui ? std::move(ui) : std::make_unique<ProgramDocUi>(env.IniPath)),
      doc_(std::make_unique<clsMvrChild>(host, prm, services_.get(), ui_.get())),
      frontEnds_(std::make_unique<clsMvrFrontEnds>(*doc_, env, host, qobject_cast<QWidget*>(WindowObject(host)))) {}

ProgramDocument::~ProgramDocument() = default;

int ProgramDocument::CurrentType() const {
  const CMovraChildImg* slot = doc_->CurrentSlot();
  // The result is 0 when there is no current slot or its main image holds nothing, so callers see
  // a single value for having nothing to act on.
  return slot && slot->GetMain()->HasImage() ? doc_->CurrentType() : 0;
}

void ProgramDocument::ActionExecute(QAction*, int funcId) { doc_->ActionExecute(funcId); }

// The document decides whether funcId can run, and the action's enabled state follows on each
// update.
void ProgramDocument::ActionUpdate(QAction* action, int funcId) { action->setEnabled(doc_->ActionUpdate(funcId)); }

int ProgramDocument::OpenFile(const std::string& path, int format) { return frontEnds_->OpenFile(path, format); }

int ProgramDocument::SaveFile(const std::string& path, int format) { return frontEnds_->SaveFile(path, format); }

int ProgramDocument::CopyDib() {
  frontEnds_->CopyDib();
  // The outcome of the copy is not reported, and the caller always gets 0.
  return 0;
}

int ProgramDocument::PasteDib() { return frontEnds_->PasteDib(); }

int ProgramDocument::CaptureBoard1() { return frontEnds_->CaptureBoard1(); }

int ProgramDocument::CaptureBoard2() { return frontEnds_->CaptureBoard2(); }

bool ProgramDocument::CanCapture(int board) const {
  // Any board number other than 1 is treated as board 2.
  return board == 1 ? frontEnds_->CanCaptureBoard1() : frontEnds_->CanCaptureBoard2();
}

bool ProgramDocument::CloseResultForms() {
  doc_->CloseResultForms();
  return true;
}

void ProgramDocument::PaintOverlay(QPainter& painter, const ViewArea& a) {
  // The document computes the curves for the view's current zoom, scroll and client geometry. An
  // empty result paints nothing and leaves the painter untouched.
  const std::vector<MvrCurve> curves = doc_->ProjectionCurves(
      {a.zoom, a.hScroll, a.vScroll, a.clientWidth, a.clientHeight, a.left, a.top, a.right, a.bottom});
  if (curves.empty()) return;
  // save and restore hand the painter back to the caller with its own pen.
  painter.save();
  for (const MvrCurve& curve : curves) {
    QPolygon line;
    line.reserve(static_cast<int>(curve.points.size()));
    for (const auto& [x, y] : curve.points) line << QPoint(x, y);
    // Width 0 gives Qt's cosmetic pen, which is one device pixel wide whatever the painter's
    // transform.
    painter.setPen(QPen(QColor::fromRgb(curve.rgb), 0));
    painter.drawPolyline(line);
  }
  painter.restore();
}
