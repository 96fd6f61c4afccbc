// A stand-in main window for dialog tests: a registered handle that counts
// the UM_PREVIEW messages it receives and runs a callback for each (a test
// reads the dialog's records there, as the document does). Header-only.
#pragma once
#include <functional>

#include "mvplatform/usermessages.h"
#include "mvplatform/window.h"

namespace mvtest {

class PreviewWindow {
 public:
  PreviewWindow() : handle_(WindowRegister(&PreviewWindow::Proc, this)) {}
  ~PreviewWindow() { WindowUnregister(handle_); }
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  HWINDOW handle() const { return handle_; }
  int previews = 0;
  std::function<void()> onPreview;

 private:
  static intptr_t Proc(void* self, unsigned message, intptr_t, intptr_t) {
    auto* w = static_cast<PreviewWindow*>(self);
    if (message == UM_PREVIEW) {
      ++w->previews;
      if (w->onPreview) w->onPreview();
    }
    return 0;
  }
  HWINDOW handle_;
};

}  // namespace mvtest
