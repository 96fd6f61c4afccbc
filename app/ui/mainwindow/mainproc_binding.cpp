// clsMainProc: the action table, binding of the handlers, beta functions,
// menu visibility and the idle-time update pass.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QClipboard>
#include <QMenu>
#include <QUrl>

#include <string>

#include "layout_tables.h"
#include "mvenv/env.h"
#include "mvmainwin/formmain.h"
#include "mvmainwin/maindocument.h"
#include "mvmainwin/mainproc.h"
#include "mvparams/movraprm.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/msgbox.h"
#include "mvview/childproc.h"

using namespace mvmain;

namespace {
// Put in front of the caption of each beta action by MarkBetaActions. OpenUserFuncs runs that only
// once because of its userFuncsOpened_ flag, so a caption gets the prefix only once.
constexpr const char* kBetaPrefix = "［β版機能］ ";
// These are the nine fixed-step zoom actions. Each one carries its tag in its data(), and
// BindActions reads that tag and hands it to the view.
const char* const kZoomActions[] = {"Dsp6Action",   "Dsp12Action",  "Dsp25Action",
                                    "Dsp50Action",  "Dsp100Action", "Dsp200Action",
                                    "Dsp400Action", "Dsp800Action", "Dsp1600Action"};
// Function ids that the document runs and updates itself: 0, 1, and 3 to 38 except 15. So id 15
// gives false, id 38 gives true, and ids 2 and 39 up are left out.
bool IsProcessingId(int id) { return id == 0 || id == 1 || (id >= 3 && id <= 38 && id != 15); }

// The help page opens in the desktop's program for web pages. Where there is
// none, the person is told where the page is, to open it by hand.
void OpenHelp(const std::string& programDir) {
  const std::string page = programDir + "/help/index.htm";
  // openUrl returns false when the desktop has no program for the page. Only then is the full path
  // shown.
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page)))) return;
  const std::string text = "ヘルプを開くことができません。\n次のファイルをWebブラウザで開いてください。\n\n" + page;
  MessageBoxShow(text.c_str(), kAppTitle, MV_ICON_INFORMATION, MV_BUTTONS_OK);
}
}  // namespace

// A null action, from a name the form does not hold, is skipped. An empty handler leaves any entry
// already stored, so a later update-only binding keeps the execute handler bound here before. A
// non-empty handler replaces the old one.
void clsMainProc::Bind(QAction* action, Handler execute, Handler update) {
  if (!action) return;
  if (execute) execute_[action] = std::move(execute);
  if (update) update_[action] = std::move(update);
}

void clsMainProc::Execute(QAction* action) {
  auto it = execute_.find(action);
  if (it != execute_.end()) {
    // Calling the map entry directly could destroy the running function if the handler replaces
    // its own entry.
    Handler h = it.value();  // the handler may rebind
    h(action);
  }
}

void clsMainProc::BindFormActions() {
  // Only direct children of the form are connected, and only once. Handlers bound later by
  // BindActions or OpenUserFuncs need no new connection, because Execute looks them up when
  // triggered.
  for (QAction* a : form_->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
    QObject::connect(a, &QAction::triggered, form_, [this, a] { Execute(a); });
  TFormMain* f = form_;
  Bind(f->Action("OpenAction"), [this](QAction*) { OpenCommand(); }, {});
  Bind(f->Action("SaveAction"), [this](QAction*) { SaveCommand(); }, {});
  Bind(f->Action("SaveAsAction"), [this](QAction*) { SaveCommand(); }, {});
  for (int i = 0; i < 4; ++i)
    Bind(f->Action(("Hist" + std::to_string(i) + "Action").c_str()), [this, i](QAction*) { OpenHistory(0, i); }, {});
  Bind(f->Action("ExitAction"), [f](QAction*) { f->close(); }, {});
  Bind(f->Action("CopyAction"), [f](QAction*) { f->Document()->CopyDib(); }, {});
  // A paste or capture replaces the image: the user may save it first.
  Bind(f->Action("PasteAction"), [this, f](QAction*) {
    // QuerySaveImage returns 0 to go on, and PasteDib returns 0 on success. The channel's name and
    // folder follow the document only when both succeed.
    if (QuerySaveImage() == 0 && f->Document()->PasteDib() == 0) ImportBookkeeping();
  }, {});
  Bind(f->Action("CaptureWithZEPHCAPAction"), [this, f](QAction*) {
    if (QuerySaveImage() == 0 && f->Document()->CaptureBoard1() == 0) ImportBookkeeping();
  }, {});
  Bind(f->Action("CaptureWithQEL9700Action"), [this, f](QAction*) {
    if (QuerySaveImage() == 0 && f->Document()->CaptureBoard2() == 0) ImportBookkeeping();
  }, {});
  Bind(f->Action("CloseCpBdAction"), [this](QAction*) { ClearClipboard(); },
       [this](QAction* a) { a->setEnabled(clipboardHasImage_); });
  Bind(f->Action("GridAction"), [](QAction*) {
    // Flips between 0 and 1: 0 becomes 1, 1 becomes 0.
    g_Env->Grid = 1 - g_Env->Grid;
    if (g_ChildProc) g_ChildProc->RepaintForGrid();
  }, [](QAction* a) { a->setChecked(g_Env->Grid != 0); });
  Bind(f->Action("DumpAction"), [f](QAction*) {
    if (QWidget* w = f->DumpWindow()) {
      // With a dump window, the flag follows the window's new visibility: a hidden window becomes
      // shown and Dump becomes 1.
      g_Env->Dump = !w->isVisible();
      w->setVisible(g_Env->Dump != 0);
    } else {
      g_Env->Dump = 1 - g_Env->Dump;
    }
  }, [f](QAction* a) { a->setChecked(f->DumpWindow() ? f->DumpWindow()->isVisible() : g_Env->Dump != 0); });
  Bind(f->Action("FreeAction"), [](QAction*) { g_Env->Free = 1 - g_Env->Free; },
       [](QAction* a) { a->setChecked(g_Env->Free != 0); });
  Bind(f->Action("ShowBetaAction"), [this](QAction*) {
    g_Env->Beta = 1 - g_Env->Beta;
    UpdateBetaMenus();
    if (g_Env->Beta == 1)
      MessageBoxShow("ベータ版の機能を有効にし、メニューに項目を追加しました。", kAppTitle, MV_ICON_INFORMATION,
                     MV_BUTTONS_OK);
  }, [](QAction* a) { a->setChecked(g_Env->Beta != 0); });
  Bind(f->Action("OptionAction"), [f](QAction*) {
    // Display tables and images are refreshed only when the dialog reports a change.
    if (f->RunOptionDialog && f->RunOptionDialog(f)) {
      f->RefreshDisplayTables();
      f->Document()->RefreshAllDisplays();
    }
  }, {});
  Bind(f->Action("AboutAction"), [f](QAction*) {
    if (f->RunAboutDialog) f->RunAboutDialog(f);
  }, {});
  Bind(f->Action("HelpAction"), [](QAction*) { OpenHelp(g_Env->ProgramDir); }, {});
}

// Entries with funcId -1 are skipped. An action name the form lacks leaves a null Action, which
// later bindings pass over.
void clsMainProc::BuildActionTable() {
  for (int i = 0; i < kActionCount; ++i)
    if (kActions[i].funcId >= 0) g_Env->Actions[kActions[i].funcId].Action = form_->Action(kActions[i].name);
}

// view_ enables UpdateCaption. Every action bound here goes into bound_ so UnbindActions can drop
// handlers that hold the document and view pointers. Shutdown calls UnbindActions before those go
// away.
void clsMainProc::BindActions(TChildProc* view) {
  view_ = view;
  TFormMain* f = form_;
  MainDocument* doc = f->Document();
  auto bindDoc = [&](QAction* a, int id) {
    Bind(a, [doc, id](QAction* act) { doc->ActionExecute(act, id); },
         [doc, id](QAction* act) { doc->ActionUpdate(act, id); });
    bound_.push_back(a);
  };
  for (int id = 0; id < clsEnv::kFuncCount; ++id)
    if (IsProcessingId(id) && g_Env->Actions[id].Action) bindDoc(g_Env->Actions[id].Action, id);

  for (const char* name : kZoomActions) {
    QAction* a = f->Action(name);
    const int tag = a->data().toInt();
    Bind(a, [view, tag](QAction*) { view->ZoomByTag(tag); }, [view, tag](QAction* act) {
      act->setEnabled(view->ZoomPossible());
      // An item is checked only when zooming is possible and its tag's zoom equals the current
      // zoom.
      act->setChecked(act->isEnabled() && mvview::ZoomFromTag(tag) == view->Zoom());
    });
    bound_.push_back(a);
  }
  auto bindView = [&](const char* name, Handler exec, Handler update) {
    Bind(f->Action(name), std::move(exec), std::move(update));
    bound_.push_back(f->Action(name));
  };
  bindView("ZoomAction", [view](QAction*) { view->ZoomIn(); },
           [view](QAction* a) { a->setEnabled(view->ZoomInPossible()); });
  bindView("WideAction", [view](QAction*) { view->ZoomOut(); },
           [view](QAction* a) { a->setEnabled(view->ZoomOutPossible()); });
  bindView("DspAllAction", [view](QAction*) { view->ToggleWhole(); }, [view](QAction* a) {
    a->setEnabled(view->ImageShown());
    a->setChecked(view->FitMode() && view->ImageShown());
  });
  bindView("JumpMarkAction", [view](QAction*) { view->CenterOnPointer(); },
           [view](QAction* a) { a->setEnabled(view->PointerPossible()); });

  // File, copy and paste: the document's update rules.
  auto idle = [doc](QAction* a) { a->setEnabled(doc->IsIdle()); };
  auto image = [doc](QAction* a) { a->setEnabled(doc->CanUseImage()); };
  // Only update handlers are added here. The execute handlers from BindFormActions stay.
  for (const char* n : {"OpenAction", "Hist0Action", "Hist1Action", "Hist2Action", "Hist3Action"})
    Bind(f->Action(n), {}, idle);
  // A capture action is also off while its board's library is missing.
  Bind(f->Action("CaptureWithZEPHCAPAction"), {}, [doc](QAction* a) { a->setEnabled(doc->CanCapture(1)); });
  Bind(f->Action("CaptureWithQEL9700Action"), {}, [doc](QAction* a) { a->setEnabled(doc->CanCapture(2)); });
  for (const char* n : {"SaveAction", "SaveAsAction", "CopyAction"}) Bind(f->Action(n), {}, image);
  Bind(f->Action("PasteAction"), {}, [this, doc](QAction* a) { a->setEnabled(doc->CanPaste(clipboardHasImage_)); });

  for (int s = 0; s < clsEnv::kUserFuncSlots; ++s)
    for (int j = 0; j < clsEnv::kUserFuncEntries; ++j) {
      // Eight ids per slot, whatever kUserFuncEntries is. For example, slot 1, entry 2 gives
      // kFirstUserFuncId + 10.
      const int id = clsEnv::kFirstUserFuncId + 8 * s + j;
      if (g_Env->UserFunc(id) && g_Env->Actions[id].Action) bindDoc(g_Env->Actions[id].Action, id);
    }
}

void clsMainProc::UnbindActions() {
  view_ = nullptr;
  // Both handlers go for everything BindActions or OpenUserFuncs bound. Those actions then have no
  // handler, so the next update pass disables them.
  for (QAction* a : bound_) {
    execute_.remove(a);
    update_.remove(a);
  }
  bound_.clear();
  // These kept their execute handlers from BindFormActions. Only the document-based update rules
  // are removed, so the pass enables them again.
  for (const char* n : {"OpenAction", "Hist0Action", "Hist1Action", "Hist2Action", "Hist3Action",
                        "CaptureWithZEPHCAPAction", "CaptureWithQEL9700Action", "SaveAction", "SaveAsAction",
                        "CopyAction", "PasteAction"})
    update_.remove(form_->Action(n));
}

void clsMainProc::OpenUserFuncs() {
  // Runs once, and only when the environment and parameters exist.
  if (userFuncsOpened_ || !g_Env || !g_MovraPrm) return;
  userFuncsOpened_ = true;
  g_Env->OpenUserFuncs(form_->Handle(), g_MovraPrm->UserCommon);
  for (int s = 0; s < clsEnv::kUserFuncSlots; ++s) {
    QMenu* menu = form_->Menu(("UserFunc" + std::to_string(s) + "MenuItem").c_str());
    // An empty caption keeps the menu's own title.
    if (!g_Env->SlotCaption[s].empty()) menu->setTitle(QString::fromStdString(g_Env->SlotCaption[s]));
    for (int j = 0; j < clsEnv::kUserFuncEntries; ++j) {
      const int id = clsEnv::kFirstUserFuncId + 8 * s + j;
      QAction* a = g_Env->Actions[id].Action;
      if (!a) continue;
      if (g_Env->UserFunc(id)) {
        if (!g_Env->FuncCaption[s][j].empty()) a->setText(QString::fromStdString(g_Env->FuncCaption[s][j]));
        // An action BindActions already bound has an update handler. The check keeps it from being
        // pushed into bound_ twice.
        if (!update_.contains(a)) {
          MainDocument* doc = form_->Document();
          Bind(a, [doc, id](QAction* act) { doc->ActionExecute(act, id); },
               [doc, id](QAction* act) { doc->ActionUpdate(act, id); });
          bound_.push_back(a);
        }
      } else {
        // An entry without a user function is hidden and disabled.
        a->setVisible(false);
        a->setEnabled(false);
      }
    }
  }
  MarkBetaActions();
  UpdateBetaMenus();
}

void clsMainProc::MarkBetaActions() {
  bool any = false;
  for (int id = 0; id < clsEnv::kFuncCount; ++id) {
    QAction* a = g_Env->Actions[id].Action;
    if (!a) continue;
    a->setData(id);
    if (g_Env->Actions[id].Beta && !g_Env->Actions[id].Unavailable) {
      a->setText(QString::fromUtf8(kBetaPrefix) + a->text());
      any = true;
    }
  }
  // The beta toggle shows only when at least one beta function is available.
  form_->Action("ShowBetaAction")->setVisible(any);
}

void clsMainProc::UpdateBetaMenus() {
  for (int id = 0; id < clsEnv::kFuncCount; ++id) {
    const ActionEntry& e = g_Env->Actions[id];
    // Unavailable beta actions are left as they are.
    if (e.Action && e.Beta && !e.Unavailable) e.Action->setVisible(g_Env->Beta != 0);
  }
  // Sub-menus come first, so a menu whose sub-menus all went is hidden too.
  for (const char* name : kVisibilityOrder) {
    QMenu* menu = form_->Menu(name);
    if (!menu) continue;
    bool any = false;
    for (QAction* item : menu->actions())
      if (item->isVisible() && !item->isSeparator() && item->text() != QStringLiteral("-")) any = true;
    menu->menuAction()->setVisible(any);
  }
}

void clsMainProc::UpdateActions() {
  // A call made while a pass is running returns at once instead of starting a second pass.
  if (updating_) return;
  updating_ = true;
  for (QAction* a : form_->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (a->isSeparator()) continue;
    auto it = update_.find(a);
    if (it != update_.end()) {
      it.value()(a);
    } else {
      a->setEnabled(execute_.contains(a));  // an action without a handler is disabled
    }
  }
  updating_ = false;
}

void clsMainProc::ClearClipboard() {
  QClipboard* clip = QGuiApplication::clipboard();
  if (!clip) return;
  // The busy cursor lasts until the function returns.
  BusyCursor busy;
  clip->clear();
}

// After a paste or capture, channel 0 takes the document's file name. Its dialog folder is the
// part before the last '/': "/home/a/b.bmp" gives "/home/a", and a name without '/' gives an empty
// folder.
void clsMainProc::ImportBookkeeping() {
  const std::string name = form_->Document()->FileName();
  SetFileName(0, name);
  const size_t slash = name.find_last_of('/');
  SetDialogPath(0, slash == std::string::npos ? std::string() : name.substr(0, slash));
}
