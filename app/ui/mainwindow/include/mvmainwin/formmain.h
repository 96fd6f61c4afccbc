// TFormMain: the main window. It creates the process-wide objects (the
// environment, the parameter store, the controller and the view with its
// document) in this order, routes its events and the program's window
// messages to them, and deletes them in the reverse order of their use.
#pragma once
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "mv/export.h"
#include "mvdump/formdump.h"
#include "mvimage/movrachildimg.h"
#include "mvplatform/window.h"

inline constexpr const char* kAppTitle = "MovraⅢ";

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class clsEnv;
class clsMovraPrm;
class clsMainProc;
class TChildProc;
class TScrollBox;
class MainDocument;

// The process-wide objects, set while the main window lives.
MV_CLASS_EXPORT extern clsEnv* g_Env;
MV_CLASS_EXPORT extern clsMovraPrm* g_MovraPrm;
MV_CLASS_EXPORT extern clsMainProc* g_MainProc;
MV_CLASS_EXPORT extern TChildProc* g_ChildProc;

// The document the main window works on; the default is BasicDocument.
using DocumentFactory = std::function<std::unique_ptr<MainDocument>(clsEnv&, clsMovraPrm&, HWINDOW host)>;

class MV_CLASS_EXPORT TFormMain : public QMainWindow {
 public:
  // programPath: the executable (its folder holds the INI, data/, UserFunc/, help/).
  TFormMain(const std::string& programPath, const std::vector<std::string>& arguments,
            DocumentFactory documentFactory = {});
  ~TFormMain() override;

  // Window messages of the program (Dispatch).
  intptr_t Dispatch(unsigned message, intptr_t wParam, intptr_t lParam);

  QAction* Action(const char* name) const;
  QMenu* Menu(const char* name) const;
  QLabel* StatusPanel(int i) const { return panels_[i]; }
  QLabel* RateLabel() const { return labelRate_; }
  QMenu* PopupMenu() const { return popup_; }
  HWINDOW Handle() const { return handle_; }
  MainDocument* Document() const { return document_.get(); }
  const std::string& ProgramPath() const { return programPath_; }
  const std::vector<std::string>& Arguments() const { return arguments_; }
  // The pixel-value window, when the program has one.
  TFormDump* DumpWindow() const { return dumpWindow_; }
  void SetDumpWindow(TFormDump* window) { dumpWindow_ = window; }
  // Options and About dialogs: return true when the options were accepted.
  std::function<bool(QWidget*)> RunOptionDialog;
  std::function<void(QWidget*)> RunAboutDialog;
  // Shuts down as the close query does (once); the destructor calls it too.
  void ShutDown();
  // Takes the environment's display tables again (after the options dialog).
  void RefreshDisplayTables();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildLayout();
  void FormCreate();
  void FormShow();
  void FormActivate();

  std::string programPath_;
  std::vector<std::string> arguments_;
  HWINDOW handle_ = nullptr;
  std::unique_ptr<MainDocument> document_;
  TScrollBox* scrollBox_ = nullptr;
  QLabel* labelRate_ = nullptr;
  QLabel* panels_[3] = {};
  QMenu* popup_ = nullptr;
  QPointer<TFormDump> dumpWindow_;
  tag_DISPLAYLUT displayTables_{};
  bool shown_ = false;
  bool activated_ = false;
  bool shutDown_ = false;
};
