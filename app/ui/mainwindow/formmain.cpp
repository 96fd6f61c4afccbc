// TFormMain: start-up, shut-down, events and the program's window messages.
#include "mvmainwin/formmain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "mvdialogs/dlgcommon.h"
#include "mvenv/env.h"
#include "mvmainwin/maindocument.h"
#include "mvmainwin/mainproc.h"
#include "mvmainwin/programdocument.h"
#include "mvparams/movraprm.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/incomplete_write.h"
#include "mvplatform/ini.h"
#include "mvplatform/msgbox.h"
#include "mvplatform/usermessages.h"
#include "mvview/childproc.h"

namespace {
// Falls back to the path as given when it cannot be made absolute.
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

// The INIs the plug-ins wrote at their end and could not save join the list
// of the one message; a file already named is not named twice.
void NameUnsavedInis(std::vector<clsMovraPrm::FileFailure>& failures) {
  for (const IniUnsavedFile& ini : IniUnsavedFiles()) {
    const bool named = std::any_of(failures.begin(), failures.end(), [&](const clsMovraPrm::FileFailure& f) {
      // Only the failure's path is made absolute and normalized; the INI's path is compared as
      // stored.
      return AbsolutePath(f.path) == ini.path;
    });
    if (!named) failures.push_back({ini.path, ini.error, ini.leftIncomplete});
  }
}
}  // namespace

// Created in the constructor and deleted in the destructor, each set back to null after deletion;
// the handlers below check them for null.
clsEnv* g_Env = nullptr;
clsMovraPrm* g_MovraPrm = nullptr;
clsMainProc* g_MainProc = nullptr;
TChildProc* g_ChildProc = nullptr;

// Order matters: the window handle must exist before the document and views that take it. g_Env
// and g_MovraPrm come before the document built from them, and g_ChildProc comes after the
// document it points at. FormCreate runs last.
TFormMain::TFormMain(const std::string& programPath, const std::vector<std::string>& arguments,
                     DocumentFactory documentFactory)
    : programPath_(programPath), arguments_(arguments) {
  setObjectName(QStringLiteral("FormMain"));
  BuildLayout();
  handle_ = WindowAttach(this, [this](unsigned m, intptr_t w, intptr_t l) { return Dispatch(m, w, l); });

  g_Env = new clsEnv(programPath_);  // loads the plug-in libraries
  g_MovraPrm = new clsMovraPrm(programPath_);
  g_MainProc = new clsMainProc(this);
  if (documentFactory) {
    document_ = documentFactory(*g_Env, *g_MovraPrm, handle_);
  } else {
    document_ = std::make_unique<ProgramDocument>(*g_Env, *g_MovraPrm, handle_);
  }
  const ViewOptions options{&g_Env->DspAll, &g_Env->Grid, &g_Env->Free,
                            &g_Env->Cross,  &g_Env->Zoom, &g_Env->Stretch};
  g_ChildProc = new TChildProc(document_.get(), options, handle_, scrollBox_);
  FormCreate();
}

// Options and the raw description are read first. Then the LUTs are allocated and the parameters
// read, each display set's LUT is built from Disp, and the parameter LUTs are freed. Only then are
// the finished tables taken, and the view sized and the main process started.
void TFormMain::FormCreate() {
  BusyCursor busy;
  g_Env->ReadOption();
  g_Env->ReadRawDesc();
  g_MovraPrm->AllocDepthLuts();
  g_MovraPrm->AllocDisplayLuts();
  g_MovraPrm->ReadAll();
  g_MovraPrm->ReadDisplaySections();
  for (int set = 0; set < clsEnv::kDisplaySets; ++set) g_Env->BuildDisplayLut(set, g_MovraPrm->Disp[set]);
  g_MovraPrm->FreeDisplayLuts();
  displayTables_ = g_Env->DisplayTables();
  g_ChildProc->OnImageResized(1);
  g_MainProc->Start();
}

// Runs once, from closeEvent or the destructor. Windows are unhooked and the main process stopped
// before anything is written. Every write failure, the INI flush included, is gathered into one
// not-saved message.
void TFormMain::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  BusyCursor busy;
  if (g_ChildProc) g_ChildProc->UnhookWindows();
  if (g_MainProc) g_MainProc->Shutdown();
  if (g_MovraPrm) {
    g_MovraPrm->WriteAll();
    g_MovraPrm->FreeDepthLuts();
  }
  if (g_Env) {
    g_Env->WriteOption();
    g_Env->WriteRawDesc();
    for (int set = 0; set < clsEnv::kDisplaySets; ++set) g_Env->FreeDisplayLut(set);
    displayTables_ = tag_DISPLAYLUT{};
    // Named in the same message as the parameters that could not be saved.
    const IncompleteWriteWatch incomplete;
    // errno is read straight after the failed flush, before another call can change it.
    if (IniFlush(g_Env->IniPath.c_str()) != 0 && g_MovraPrm)
      g_MovraPrm->WriteFailures.push_back({g_Env->IniPath, errno, incomplete.LeftIncomplete()});
  }
  if (g_MovraPrm) {
    NameUnsavedInis(g_MovraPrm->WriteFailures);
    mvdlg::ShowNotSaved(g_MovraPrm->WriteFailureText());
  }
  if (dumpWindow_) dumpWindow_->close();
}

// The handle is unregistered and posted events dropped so no queued message, such as UM_STARTUP,
// reaches Dispatch after the globals are gone. The view goes before the document it points at, and
// g_Env goes last.
TFormMain::~TFormMain() {
  ShutDown();
  WindowUnregister(handle_);
  QCoreApplication::removePostedEvents(this);
  delete g_ChildProc;
  g_ChildProc = nullptr;
  document_.reset();
  delete g_MainProc;
  g_MainProc = nullptr;
  delete g_MovraPrm;
  g_MovraPrm = nullptr;
  delete g_Env;  // unloads the plug-ins
  g_Env = nullptr;
}

void TFormMain::RefreshDisplayTables() {
  if (g_Env) displayTables_ = g_Env->DisplayTables();
}

QAction* TFormMain::Action(const char* name) const {
  return findChild<QAction*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
}

QMenu* TFormMain::Menu(const char* name) const {
  return findChild<QMenu*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
}

void TFormMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FormShow runs once, on the first show the program itself asks for.
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  FormShow();
  // The first activation may come before the show on some platforms.
  if (isActiveWindow()) FormActivate();
}

void TFormMain::FormShow() {
  if (g_ChildProc) g_ChildProc->HookWindows(this);
  scrollBox_->setFocus();
  if (g_MainProc) g_MainProc->UpdateCaption();
  // Posted, so start-up work runs through Dispatch after the show has finished.
  PostMessage(handle_, UM_STARTUP, 0, 0);
}

void TFormMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

bool TFormMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QMainWindow::event(event);
}

// activated_ makes OpenUserFuncs run once, whichever of event, changeEvent or showEvent comes
// first.
void TFormMain::FormActivate() {
  if (!g_MainProc || activated_) return;
  activated_ = true;
  g_MainProc->OpenUserFuncs();
}

void TFormMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (g_MainProc) g_MainProc->OnMove();
}

void TFormMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (g_MainProc) g_MainProc->OnResize();
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // Unsaved work: Cancel (or a save that fails) keeps the program open.
  if (!shutDown_ && g_MainProc && g_MainProc->QuerySaveImage() != 0) {
    event->ignore();
    return;
  }
  ShutDown();
  event->accept();
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first dropped file is opened.
  if (urls.isEmpty() || !urls.first().isLocalFile() || !g_MainProc) return;
  // The path is copied into the lambda and the open is deferred, so the drop finishes first;
  // g_MainProc is checked again when the timer fires.
  event->acceptProposedAction();
  const std::string path = urls.first().toLocalFile().toStdString();
  QTimer::singleShot(0, this, [path] {
    if (g_MainProc) g_MainProc->OnDropFile(path);
  });
}

void TFormMain::contextMenuEvent(QContextMenuEvent* event) {
  // The click is mapped into the scroll box's parent, whose coordinates its geometry uses, so the
  // popup opens only over the scroll box.
  if (scrollBox_->geometry().contains(scrollBox_->parentWidget()->mapFrom(this, event->pos())))
    popup_->exec(event->globalPos());
}

// Each handler checks its object for null. Every message returns 0, except UM_DUMPQUERY; unknown
// messages also give 0.
intptr_t TFormMain::Dispatch(unsigned message, intptr_t wParam, intptr_t lParam) {
  clsMainProc* proc = g_MainProc;
  TChildProc* view = g_ChildProc;
  MainDocument* doc = document_.get();
  switch (message) {
    case UM_STARTUP:
      if (dumpWindow_) dumpWindow_->SetMainWindow(handle_);
      // Only the first argument is passed on, or an empty string without arguments.
      if (proc) proc->OnStartup(arguments_.empty() ? std::string() : arguments_.front());
      return 0;
    case UM_STATUSTEXT:
      if (proc) proc->OnStatusText();
      return 0;
    case UM_POINTERMOVED:
      if (dumpWindow_) dumpWindow_->SetPointer(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case UM_IMAGECHANGED:
      if (dumpWindow_) {
        CMovraChildImg* slot = doc ? doc->CurrentSlot() : nullptr;
        const bool image = slot && slot->GetMain()->HasImage();
        // Without an image the dump window gets type 0 and an empty description.
        dumpWindow_->SetImage(image ? doc->CurrentType() : 0, image ? slot->GetMain()->GetDesc() : tag_IMAGEDESC{});
      }
      if (proc) proc->OnImageChanged();
      return 0;
    case UM_PREVIEW:
      if (doc) doc->RunPreview();
      return 0;
    case UM_REFRESHVIEW:
      if (view) view->OnRefreshView(lParam);
      return 0;
    case UM_IMAGERESIZED:
      if (view) view->OnImageResized(lParam);
      return 0;
    case UM_USERFUNCMSG:
      if (doc) doc->RelayUserFuncMsg(wParam, lParam);
      return 0;
    case UM_DUMPMOVE:
      if (view) {
        view->SetPointer(static_cast<int>(wParam), static_cast<int>(lParam));
        // A negative x only moves the pointer, with no centring.
        if (wParam >= 0) view->CenterOnPoint(static_cast<int>(wParam), static_cast<int>(lParam));
      }
      return 0;
    case UM_DUMPQUERY: {
      CMovraChildImg* slot = doc ? doc->CurrentSlot() : nullptr;
      // -1 tells the caller that there is no image.
      if (!slot || !slot->GetMain()->HasImage()) return -1;
      uint16_t scratch[4];
      // The pixel goes into the dump window's buffer, or into local scratch room of four 16-bit
      // values when there is none. GetPixel's result is returned.
      void* pixel = dumpWindow_ ? dumpWindow_->PixelBuffer() : scratch;
      return slot->GetMain()->GetPixel(pixel, static_cast<int>(wParam), static_cast<int>(lParam));
    }
    case UM_HIGHLIGHTVALUE:
      if (doc) doc->HighlightValue(wParam, lParam);
      return 0;
    case UM_CENTERON:
      if (view) view->CenterOnPoint(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case UM_RESULTCLOSED:
      if (doc) doc->ReleaseResultForm(wParam, lParam);
      return 0;
    default:
      return 0;
  }
}
