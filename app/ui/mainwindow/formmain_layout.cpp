// TFormMain's layout: actions, menus, tool bar, pop-up menu and status bar.
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <string>

#include "layout_tables.h"
#include "menu_mnemonics.h"
#include "tool_icons.h"
#include "mvmainwin/formmain.h"
#include "mvview/childproc.h"

using namespace mvmain;

namespace {
// A status-bar panel as wide as the longest text it shows, in its font; in a
// narrow window the panels give way (clipping their texts) rather than overlap.
class StatusPanelLabel : public QLabel {
 public:
  StatusPanelLabel(const QFont& font, const QString& longest, QWidget* parent) : QLabel(parent) {
    setFont(font);
    setMargin(kPadding);
    width_ = fontMetrics().horizontalAdvance(longest) + 2 * kPadding + 2;
  }
  QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 private:
  static constexpr int kPadding = 2;
  int width_ = 0;
};

// The menu bar's items with less padding than the desktop style gives them,
// so that every menu, the Tools menu of the beta functions too, fits the
// window's designed width.
class MenuBarStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuBarItem) s.setWidth(std::min(s.width(), size.width() + kItemPadding));
    return s;
  }
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    return metric == PM_MenuBarItemSpacing ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  static constexpr int kItemPadding = 12;
};

// The longest texts of the three panels: pointer coordinates, a CMYK pixel
// value, and an image of five-digit sides with the longest type name.
const char* const kLongestStatusTexts[3] = {" X:99999 Y:99999", " 255, 255, 255, 255 (FF, FF, FF, FF)",
                                            " 99999×99999  (CMYK 16bit) "};
}  // namespace

void TFormMain::BuildLayout() {
  setWindowTitle(QStringLiteral("MovraⅢ"));
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setPixelSize(13);
  setFont(f);

  for (int i = 0; i < kActionCount; ++i) {
    const ActionDef& d = kActions[i];
    // A separator shows no caption: a menu would draw its text beside the line.
    const bool separator = std::string(d.caption) == "-";
    auto* a = new QAction(separator ? QString() : QString::fromUtf8(d.caption), this);
    a->setObjectName(QString::fromUtf8(d.name));
    if (*d.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
    if (separator) a->setSeparator(true);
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
  auto* menuStyle = new MenuBarStyle;
  menuStyle->setParent(menuBar());
  menuBar()->setStyle(menuStyle);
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
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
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
      a->setIcon(ToolBarIcon(name));
      a->setIconVisibleInMenu(false);  // the pictures belong to the tool bar; the menus stay as they were
      a->setToolTip(ToolTipOfCaption(a->text()));
      bar->addAction(a);
    }
  }

  QFont mono(QStringLiteral("Noto Sans Mono CJK JP"));
  mono.setPixelSize(13);
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new StatusPanelLabel(mono, QString::fromUtf8(kLongestStatusTexts[i]), statusBar());
    panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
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
