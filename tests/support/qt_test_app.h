// One QApplication for the whole test process (created on first use, under
// whatever QT_QPA_PLATFORM says; ctest sets offscreen). Header-only.
#pragma once
#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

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

// Drags `urls` onto `target` and drops them there, as a file manager would;
// true when the drag was accepted.
inline bool DropUrls(QWidget* target, const QList<QUrl>& urls) {
  QMimeData mime;
  mime.setUrls(urls);
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  Settle();
  return enter.isAccepted();
}

}  // namespace mvtest
