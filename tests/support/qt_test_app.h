// One QApplication for the whole test process (created on first use, under
// whatever QT_QPA_PLATFORM says; ctest sets offscreen). Header-only.
#pragma once
#include <QApplication>

namespace mvtest {

inline QApplication* TestApp() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "mvtest";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

// Lets the posted events run: shows, layouts, queued calls and the timers
// that are due.
inline void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace mvtest
