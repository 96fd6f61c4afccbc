// Pieces shared by every dialog.
#include "mvdialogs/dlgcommon.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include "mvplatform/msgbox.h"

namespace mvdlg {

void ShowInfo(const QString& text) {
  static bool open = false;
  if (open) return;
  open = true;
  MessageBoxShow(text.toUtf8().constData(), nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK);
  open = false;
}

QFont DialogFont() {
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setPixelSize(12);
  return font;
}

void ShowEditText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

void SetEditEnabled(QLineEdit* edit, bool enabled) {
  edit->setEnabled(enabled);
  QPalette palette = edit->palette();
  const QPalette& app = QApplication::palette(edit);
  const QColor colour = enabled ? app.color(QPalette::Active, QPalette::Base) : app.color(QPalette::Active, QPalette::Button);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) palette.setColor(group, QPalette::Base, colour);
  edit->setPalette(palette);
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
