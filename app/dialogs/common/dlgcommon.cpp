// Pieces shared by every dialog.
#include "mvdialogs/dlgcommon.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>

#include <vector>

#include "mvplatform/msgbox.h"

namespace mvdlg {

void ShowInfo(const QString& text) {
  static bool open = false;
  if (open) return;
  open = true;
  MessageBoxShow(text.toUtf8().constData(), nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK);
  open = false;
}

void ShowNotSaved(const std::string& failures) {
  if (failures.empty()) return;
  ShowInfo(QString::fromStdString("設定を保存できませんでした。\n\n" + failures));
}

QFont DialogFont() {
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setPixelSize(12);
  return font;
}

int CaptionWidth(const QString& caption) {
  // Title bars use the desktop's font, bold on most desktops, beside the
  // window icon and three buttons.
  constexpr int kTitleBarButtons = 120;
  if (caption.isEmpty()) return 0;
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarButtons;
}

void KeepInFront(QWidget* window, bool inFront) {
  const bool shown = window->isVisible();
  const Qt::WindowFlags type = inFront ? Qt::Dialog : Qt::Window;
  window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | type);
  if (shown) window->show();  // changing the flags hides a window
}

void ShowEditText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

namespace {
// The window colour for a box one types in, the button face for one that is
// disabled or read-only. The face is the buttons' own: a desktop theme may
// give edit boxes a button colour of their own (white), which would look
// typeable again. The text keeps the palette's colours, so a read-only value
// reads as plainly as a typed one and only a disabled box greys it.
void PaintEditFace(QLineEdit* edit) {
  const bool typed = !edit->testAttribute(Qt::WA_ForceDisabled) && !edit->isReadOnly();
  QPalette palette = edit->palette();
  const QColor colour = typed ? QApplication::palette(edit).color(QPalette::Active, QPalette::Base)
                              : QApplication::palette("QPushButton").color(QPalette::Active, QPalette::Button);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) palette.setColor(group, QPalette::Base, colour);
  edit->setPalette(palette);
}
}  // namespace

void SetEditEnabled(QLineEdit* edit, bool enabled) {
  edit->setEnabled(enabled);
  PaintEditFace(edit);
}

void SetEditReadOnly(QLineEdit* edit, bool readOnly) {
  edit->setReadOnly(readOnly);
  PaintEditFace(edit);
}

void TabLeavesGrid(QAbstractItemView* grid) { grid->setTabKeyNavigation(false); }

namespace {
void CollectControls(const QLayout* layout, std::vector<QWidget*>* controls);

// A control that takes the focus is one stop (its parts are its own
// business); a box or frame around controls gives its controls.
void CollectControl(QWidget* widget, std::vector<QWidget*>* controls) {
  if (widget->focusPolicy() != Qt::NoFocus)
    controls->push_back(widget);
  else if (const QLayout* inner = widget->layout())
    CollectControls(inner, controls);
}

void CollectControls(const QLayout* layout, std::vector<QWidget*>* controls) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* widget = item->widget())
      CollectControl(widget, controls);
    else if (const QLayout* inner = item->layout())
      CollectControls(inner, controls);
  }
}
}  // namespace

void TabOrderFollowsLayout(QWidget* window) {
  const QLayout* layout = window->layout();
  if (layout == nullptr) return;
  std::vector<QWidget*> controls;
  CollectControls(layout, &controls);
  for (size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void CommitOpenEditors(QWidget* root) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || !root->isAncestorOf(focus)) return;
  // An open editor is a child of a view's viewport; the view's delegate commits it.
  for (QWidget* w = focus; w != nullptr && w != root; w = w->parentWidget()) {
    QWidget* viewport = w->parentWidget();
    auto* view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    if (view != nullptr && viewport == view->viewport()) {
      if (view->itemDelegate()) emit view->itemDelegate()->commitData(w);
      return;
    }
  }
}

}  // namespace mvdlg
