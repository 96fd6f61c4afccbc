// Driving a modal dialog from a test: the drive runs from the event loop
// once the dialog of the expected class is the active modal widget (a
// dialog of another class is rejected and the test fails). Header-only.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace mvtest {

template <typename Dlg>
void WhenModal(std::function<void(Dlg&)> drive) {
  QTimer::singleShot(0, [drive] {
    auto* dlg = dynamic_cast<Dlg*>(QApplication::activeModalWidget());
    if (dlg == nullptr) {
      ADD_FAILURE() << "the expected dialog is not shown";
      if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
      return;
    }
    drive(*dlg);
  });
}

}  // namespace mvtest
