// What both boards' capture dialogs take from the program that shows them:
// its application object and thread, and its message boxes. Header-only, so
// the board libraries without a dialog do not link Qt.
#pragma once
#include <QApplication>
#include <QThread>

#include "mvplatform/msgbox.h"

namespace capture {

// A dialog needs the caller's application object and its thread.
inline bool OnTheGuiThread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app != nullptr && QThread::currentThread() == app->thread();
}

// The libraries' messages: OK button, no icon, the application's caption.
inline void ShowCaptureMessage(const char* text) { MessageBoxShow(text, nullptr, MV_ICON_NONE, MV_BUTTONS_OK); }

}  // namespace capture
