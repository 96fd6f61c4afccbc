// What both boards' capture dialogs take from the program that shows them:
// its application object and thread, and its message boxes. Header-only, so
// the board libraries without a dialog do not link Qt.
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include "mvplatform/msgbox.h"

namespace capture {

// A dialog needs the caller's application object and its thread.
inline bool OnTheGuiThread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app != nullptr && QThread::currentThread() == app->thread();
}

// The libraries' messages: OK button, no icon, the application's caption.
inline void ShowCaptureMessage(const char* text) { MessageBoxShow(text, nullptr, MV_ICON_NONE, MV_BUTTONS_OK); }

// A button of a capture dialog. None takes the default on focus, so OK
// stays the default button whichever button has the focus.
inline QPushButton* MakeButton(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setAutoDefault(false);
  return button;
}

// Esc and Enter never reach a control or the dialog: the capture dialogs end
// only by their OK and Cancel buttons.
class EnterAndEscFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Puts the filter on the dialog and every control it holds by now.
inline void SwallowEnterAndEsc(QWidget* dialog) {
  auto* filter = new EnterAndEscFilter(dialog);
  dialog->installEventFilter(filter);
  for (QWidget* child : dialog->findChildren<QWidget*>()) child->installEventFilter(filter);
}

}  // namespace capture
