// clsMainProc: start, shut-down, window placement, caption and messages.
#include "mvmainwin/mainproc.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>

#include <filesystem>

#include "mvenv/env.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/maindocument.h"
#include "mvparams/movraprm.h"
#include "mvplatform/ini.h"
#include "mvplatform/windowplace.h"
#include "mvview/childproc.h"

using namespace mvmain;


clsMainProc::clsMainProc(TFormMain* form) : form_(form) {
  // The save operation settles the final name first and asks about that one.
  m_bConfirmOverwrite = false;
  BindFormActions();
  if (auto* clip = QGuiApplication::clipboard()) {
    auto refresh = [this, clip] {
      const QMimeData* data = clip->mimeData();
      clipboardHasImage_ = data && data->hasImage();
    };
    refresh();
    clipboard_ = QObject::connect(clip, &QClipboard::dataChanged, form_, refresh);
  }
  // One pass of the update handlers whenever the event loop goes idle.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    idle_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, form_, [this] { UpdateActions(); });
}

clsMainProc::~clsMainProc() {
  QObject::disconnect(idle_);
  QObject::disconnect(clipboard_);
}

void clsMainProc::Start() {
  const std::string text = IniGetString(g_Env->IniPath.c_str(), "System", "Window", "").substr(0, 63);
  if (std::optional<Placement> p = ParsePlacement(text)) {
    const WindowPlace w =
        WindowPlaceApply(form_, {p->left, p->top, p->width, p->height}, QGuiApplication::primaryScreen());
    placement_ = {w.left, w.top, w.width, w.height, p->maximized};
    if (p->maximized) form_->setWindowState(form_->windowState() | Qt::WindowMaximized);
  } else {
    WindowMoveToScreenCentre(form_);
    placement_ = {form_->x(), form_->y(), form_->width(), form_->height(), 0};
  }
  openedPlacement_ = placement_;
  form_->setAcceptDrops(true);
  BuildActionTable();
  BindActions(g_ChildProc);
}

bool clsMainProc::IsMaximizedNow() const {
  if (form_->isMaximized()) return true;
  // The placement test of the original: off the top-left and wider than the desktop.
  QScreen* screen = QGuiApplication::primaryScreen();
  return form_->x() < 0 && form_->y() < 0 && screen && screen->availableGeometry().width() < form_->width();
}

void clsMainProc::OnResize() {
  if (IsMaximizedNow()) {
    placement_.maximized = 1;
    return;
  }
  placement_ = {form_->x(), form_->y(), form_->width(), form_->height(), 0};
}

void clsMainProc::OnMove() {
  if (IsMaximizedNow()) {
    placement_.maximized = 1;
    return;
  }
  placement_.left = form_->x();
  placement_.top = form_->y();
}

void clsMainProc::Shutdown() {
  UnbindActions();
  if (g_Env && g_MovraPrm) g_Env->CloseUserFuncs(g_MovraPrm->UserCommon);
  if (g_ChildProc) g_ChildProc->UnhookWindows();
  if (g_Env) {
    // A window its user did not move keeps the place stored, which may be
    // another copy's by now; where none is stored it gets the one it opened
    // at. A window manager may frame the window only after it opened.
    const std::string place = FormatPlacement(placement_);
    const bool unmoved = placement_ == openedPlacement_ || (!placement_.maximized && WindowStandsWhereGiven(form_));
    const auto write = unmoved ? IniWriteDefault : IniWriteString;
    write(g_Env->IniPath.c_str(), "System", "Window", place.c_str());
  }
}

void clsMainProc::UpdateCaption() {
  if (!view_) return;
  MainDocument* doc = form_->Document();
  const std::string name = doc ? doc->FileName() : std::string();
  form_->setWindowTitle(QString::fromUtf8(name.empty() ? std::string(kAppTitle) : std::string(kAppTitle) + " - " + name));
  form_->RateLabel()->setText(QString::fromStdString(view_->ZoomText()));
  form_->StatusPanel(0)->setText(QString::fromStdString(view_->CoordText()));
  form_->StatusPanel(1)->setText(QString::fromStdString(view_->PixelText()));
  CMovraChildImg* slot = doc ? doc->CurrentSlot() : nullptr;
  form_->StatusPanel(2)->setText(slot && slot->GetMain()->HasImage() ? QString::fromUtf8(slot->GetInfoText())
                                                                     : QString());
}

void clsMainProc::SetupImageChannel() {
  SetIniPath(g_Env->IniPath.c_str());
  SetOwner(form_);
  tag_FILEIODATA data;
  for (int i = 0; i < 4; ++i) data.HistoryAction[i] = form_->Action(("Hist" + std::to_string(i) + "Action").c_str());
  data.SeparatorAction = form_->Action("HistSepaAction");
  data.TitleControl = form_;
  data.NewFileName = "新規";
  data.DefaultExt = "bmp";
  data.Filter = kImageFilter;
  data.Mode = 0;
  data.FileMustExist = 1;
  data.PathKey = "Image";
  data.FilterKey = "Image";
  data.DefaultPath = g_Env->ProgramDir;
  data.DefaultFilterIndex = 1;
  SetupChannels(&data, 1);
}

tag_FILEINFO clsMainProc::FileInfoOf(const std::string& path) {
  tag_FILEINFO info;
  info.Path = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
  info.Folder = std::filesystem::path(info.Path).parent_path().string();
  info.FilterIndex = GetDialogFilter(0);
  return info;
}

void clsMainProc::OnStartup(const std::string& firstArgument) {
  // Where the window stands once shown: a place the window system gave it
  // as it showed it is no move of its user's.
  openedPlacement_ = placement_;
  SetupImageChannel();
  UpdateHistoryMenu();
  if (!firstArgument.empty()) OpenFile(0, FileInfoOf(firstArgument));
}

void clsMainProc::OnDropFile(const std::string& path) {
  if (path.empty() || ChannelCount() == 0) return;
  OpenFile(0, FileInfoOf(path.substr(0, 4095)));
}

void clsMainProc::OnStatusText() { UpdateCaption(); }

void clsMainProc::OnImageChanged() { UpdateCaption(); }
