// The application object's exception display.
#include "mvmainwin/application.h"

#include <utility>

#include "mvplatform/msgbox.h"

TMovraApplication::TMovraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TMovraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception&) {
    // Shown once the event loop is left: here a paint or a nested loop may
    // be half done. The first exception is the one that counts.
    if (!escaped_) escaped_ = std::current_exception();
    exit(1);
    return false;
  }
}

int TMovraApplication::Run() {
  const int rc = escaped_ ? 1 : exec();
  if (!escaped_) return rc;
  try {
    std::rethrow_exception(std::exchange(escaped_, nullptr));
  } catch (const std::exception& e) {
    ShowEscapedException(e);
  }
  return 1;
}

void ShowEscapedException(const std::exception& e) { MessageBoxShow(e.what(), nullptr, MV_ICON_ERROR, MV_BUTTONS_OK); }
