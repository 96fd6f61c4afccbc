// The hourglass for a scope, restored on every path out; nothing when no GUI
// application runs (tools and tests without one).
#pragma once
#include <QCursor>
#include <QGuiApplication>

class BusyCursor {
 public:
  BusyCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (active_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~BusyCursor() {
    if (active_) QGuiApplication::restoreOverrideCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool active_;
};

// The hourglass taken off for a scope in which the user is asked something
// (a modal dialog), and put back after; nothing when none was showing.
class BusyCursorLifted {
 public:
  BusyCursorLifted() : lifted_(QGuiApplication::overrideCursor() != nullptr) {
    if (lifted_) QGuiApplication::restoreOverrideCursor();
  }
  ~BusyCursorLifted() {
    if (lifted_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  BusyCursorLifted(const BusyCursorLifted&) = delete;
  BusyCursorLifted& operator=(const BusyCursorLifted&) = delete;

 private:
  bool lifted_;
};
