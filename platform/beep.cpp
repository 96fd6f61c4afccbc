// The default beep and its replaceable hook.
#include "mvplatform/beep.h"

#include <QApplication>

namespace {
MessageBeepHandler g_handler = nullptr;
void* g_context = nullptr;
}  // namespace

// A set hook replaces the system beep; without one, a beep sounds only when the application object
// is a QApplication, not a core-only one.
void MessageBeepDefault(void) {
  if (g_handler) {
    g_handler(g_context);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QApplication::beep();
  }
}

void MessageBeepSetHandler(MessageBeepHandler handler, void* context) {
  g_handler = handler;
  g_context = context;
}
