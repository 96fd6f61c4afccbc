// clsMainProc: the application controller of the main window. It ties every
// function to its action, binds the handlers, keeps beta functions and menus
// visible or hidden, keeps caption and status bar current, chooses the file
// format for the image channel, remembers the window placement and runs the
// file, edit, view, setting and help commands.
#pragma once
#include <QHash>
#include <QObject>

#include <functional>
#include <string>

#include "mvfilechannel/comfileioproc.h"
#include "mvmainwin/filerules.h"

class QAction;
class QMenu;
class TFormMain;
class TChildProc;
class MainDocument;

class MV_CLASS_EXPORT clsMainProc : public clsComFileIOProc {
 public:
  explicit clsMainProc(TFormMain* form);
  ~clsMainProc() override;

  int LoadFile(int channel, tag_FILEINFO& info) override;
  int SaveFile(int channel, tag_FILEINFO& info) override;
  // The image channel is modified while the document's image is.
  void SetModified(int channel) override;
  // The question's Yes: the current BMP or TIFF file itself, under its own
  // name and in its own format, when the image fits it; else the save
  // command's dialog.
  int SaveCurrent(int channel) override;

  void Start();
  void BuildActionTable();
  void BindActions(TChildProc* view);
  void UnbindActions();
  void OpenUserFuncs();
  void MarkBetaActions();
  void UpdateBetaMenus();
  void UpdateCaption();
  void SetupImageChannel();
  void Shutdown();

  // Messages.
  void OnStartup(const std::string& firstArgument);
  void OnStatusText();
  void OnImageChanged();
  void OnMove();
  void OnResize();
  void OnDropFile(const std::string& path);

  // Commands.
  void OpenCommand();
  // 0 saved, 999 cancelled, or the failure's code.
  int SaveCommand();
  // The save-changes question before paste, capture or close: 0 go on.
  int QuerySaveImage();
  void ClearClipboard();
  void ImportBookkeeping();

  // One pass of the update handlers (idle time).
  void UpdateActions();
  void SetClipboardHasImage(bool has) { clipboardHasImage_ = has; }
  bool ClipboardHasImage() const { return clipboardHasImage_; }

  const mvmain::Placement& WindowPlacement() const { return placement_; }
  TChildProc* View() const { return view_; }

 private:
  using Handler = std::function<void(QAction*)>;
  // The handlers the main window binds for its whole life.
  void BindFormActions();
  void Bind(QAction* action, Handler execute, Handler update);
  void Execute(QAction* action);
  tag_FILEINFO FileInfoOf(const std::string& path);
  bool IsMaximizedNow() const;

  TFormMain* form_;
  TChildProc* view_ = nullptr;
  mvmain::Placement placement_;
  mvmain::Placement openedPlacement_;  // where the window opened
  bool clipboardHasImage_ = false;
  QHash<QAction*, Handler> execute_;
  QHash<QAction*, Handler> update_;
  QList<QAction*> bound_;  // actions whose handlers BindActions set
  bool updating_ = false;
  QMetaObject::Connection idle_, clipboard_;
  bool userFuncsOpened_ = false;
  bool savingInPlace_ = false;  // SaveCurrent writes the current file as named: no overwrite question
};
