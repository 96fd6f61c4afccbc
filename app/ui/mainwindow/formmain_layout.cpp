// TFormMain's layout: actions, menus, tool bar, pop-up menu and status bar.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <string>

#include "layout_tables.h"
#include "menu_mnemonics.h"
#include "mvmainwin/formmain.h"
#include "mvview/childproc.h"

using namespace mvmain;

namespace {
// Tool-bar pictures from the style where one fits; the rest show their text.
QIcon ToolIcon(QWidget* w, const std::string& name) {
  static const std::map<std::string, QStyle::StandardPixmap> icons = {
      {"OpenAction", QStyle::SP_DialogOpenButton},  {"SaveAsAction", QStyle::SP_DialogSaveButton},
      {"UndoAction", QStyle::SP_ArrowBack},         {"RedoAction", QStyle::SP_ArrowForward},
      {"OptionAction", QStyle::SP_FileDialogDetailedView},
  };
  auto it = icons.find(name);
  return it == icons.end() ? QIcon() : w->style()->standardIcon(it->second);
}

// Short tool-button texts of the actions without a style picture.
const char* ToolText(const std::string& name) {
  static const std::map<std::string, const char*> texts = {
      {"CopyAction", "コピー"},   {"PasteAction", "貼付"},   {"ZoomAction", "拡大"},
      {"WideAction", "縮小"},     {"Dsp100Action", "1:1"},   {"DspAllAction", "全体"},
      {"JumpMarkAction", "ジャンプ"}, {"GridAction", "グリッド"}, {"DumpAction", "ピクセル値"},
      {"FreeAction", "常時更新"},
  };
  auto it = texts.find(name);
  return it == texts.end() ? nullptr : it->second;
}
}  // namespace

void TFormMain::BuildLayout() {
  setWindowTitle(QStringLiteral("MovraⅢ"));
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setPixelSize(13);
  setFont(f);

  for (int i = 0; i < kActionCount; ++i) {
    const ActionDef& d = kActions[i];
    auto* a = new QAction(QString::fromUtf8(d.caption), this);
    a->setObjectName(QString::fromUtf8(d.name));
    if (*d.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
    if (std::string(d.caption) == "-") a->setSeparator(true);
    if (d.funcId >= 0) a->setData(d.funcId);
    // Shortcuts work whatever widget has the focus, and even for actions in
    // no visible menu (Save).
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  for (const char* n : {"GridAction", "DumpAction", "FreeAction", "ShowBetaAction", "DspAllAction",
                        "Dsp6Action", "Dsp12Action", "Dsp25Action", "Dsp50Action", "Dsp100Action",
                        "Dsp200Action", "Dsp400Action", "Dsp800Action", "Dsp1600Action"})
    Action(n)->setCheckable(true);
  const int tags[] = {6, 12, 25, 50, 100, 200, 400, 800, 1600};
  const char* zooms[] = {"Dsp6Action", "Dsp12Action", "Dsp25Action", "Dsp50Action", "Dsp100Action",
                         "Dsp200Action", "Dsp400Action", "Dsp800Action", "Dsp1600Action"};
  for (int i = 0; i < 9; ++i) Action(zooms[i])->setData(tags[i]);
  // Design-time states.
  Action("CompositeAction")->setVisible(false);
  for (const char* n : {"RobinsonAction", "PrewittTempAction", "KrschAction"}) Action(n)->setVisible(false);

  // Menus: sub-menus first so the menus that hold them find them.
  for (int i = 0; i < kMenuCount; ++i) {
    const MenuDef& m = kMenus[i];
    auto* menu = new QMenu(QString::fromUtf8(m.caption), this);
    menu->setObjectName(QString::fromUtf8(m.name));
    menu->menuAction()->setObjectName(QString::fromUtf8(m.name) + QStringLiteral("Action"));
    for (const char* const* item = m.items; *item; ++item) {
      const std::string name = *item;
      if (name == "-") {
        menu->addSeparator();
      } else if (QMenu* sub = Menu(*item)) {
        menu->addMenu(sub);
      } else {
        menu->addAction(Action(*item));
      }
    }
  }
  for (const char* const* m = kMenuBar; *m; ++m) menuBar()->addMenu(Menu(*m));
  Menu("ToolMenuItem")->menuAction()->setVisible(false);
  for (int s = 0; s < 4; ++s)
    Menu(("UserFunc" + std::to_string(s) + "MenuItem").c_str())->menuAction()->setVisible(false);

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  for (const char* const* item = kPopupItems; *item; ++item) {
    if (std::string(*item) == "-") {
      popup_->addSeparator();
    } else {
      popup_->addAction(Action(*item));
    }
  }
  for (QMenu* menu : findChildren<QMenu*>()) CycleSharedMnemonics(menu);

  auto* bar = addToolBar(QStringLiteral("ToolBar1"));
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const char* const* item = kToolBarItems; *item; ++item) {
    const std::string name = *item;
    if (name == "|") {
      bar->addSeparator();
    } else if (name == "Label_Rate") {
      labelRate_ = new QLabel(QStringLiteral("等倍"), bar);
      labelRate_->setObjectName(QStringLiteral("Label_Rate"));
      labelRate_->setFixedWidth(48);
      labelRate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      labelRate_->setToolTip(QStringLiteral("表示倍率"));
      bar->addWidget(labelRate_);
    } else {
      QAction* a = Action(*item);
      bar->addAction(a);
      if (QWidget* button = bar->widgetForAction(a)) {
        const QIcon icon = ToolIcon(this, name);
        if (!icon.isNull()) {
          a->setIcon(icon);
          if (auto* tb = qobject_cast<QToolButton*>(button)) tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else if (const char* text = ToolText(name)) {
          a->setIconText(QString::fromUtf8(text));
        }
      }
    }
  }

  const int widths[3] = {120, 390, 150};
  QFont mono(QStringLiteral("Noto Sans Mono CJK JP"));
  mono.setPixelSize(13);
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(statusBar());
    panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panels_[i]->setFixedWidth(widths[i]);
    panels_[i]->setFont(mono);
    if (i == 0) panels_[i]->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(panels_[i]);
  }
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));

  scrollBox_ = new TScrollBox(this);
  setCentralWidget(scrollBox_);
  resize(633, 459 + menuBar()->sizeHint().height() + bar->sizeHint().height() +
                statusBar()->sizeHint().height());
  setMinimumSize(300, 300);
  setAcceptDrops(true);
}
