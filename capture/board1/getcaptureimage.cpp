// ZEPHCAP_GetCaptureImage: open the board (or its test pattern), run the
// capture dialog, close, and hand the frame buffer's block to the caller.
#include <QApplication>
#include <QThread>

#include "capturedib.h"
#include "capturedlg.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

namespace {
// The module's frame buffer: created empty at load, released at unload.
CaptureDib g_FrameBuffer;

// The dialog needs the caller's application object and its thread.
bool OnTheGuiThread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app != nullptr && QThread::currentThread() == app->thread();
}
}  // namespace

int32_t ZEPHCAP_GetCaptureImage(HMEMBLOCK* dib, int32_t testMode) {
  if (dib == nullptr || !OnTheGuiThread()) return -1;
  if (g_FrameBuffer.Create(zephcap::kFrameWidth, zephcap::kFrameHeight, 24) != 0) {
    ShowCaptureMessage("メモリを確保できません。");
    return -1;
  }
  if (int32_t rc = GrabberOpen(testMode != 0 ? zephcap::kTestPatternKey : zephcap::kDevicePath)) {
    ShowCaptureMessage("QEL9500 YORNボードをオープンできません。");
    return rc;  // the frame buffer stays with the library until the next call
  }
  int result;
  {
    CPollingCaptureDlg dialog(testMode != 0, g_FrameBuffer, QApplication::activeWindow());
    result = dialog.exec() == QDialog::Accepted ? 0 : 99;
  }
  GrabberClose();
  *dib = g_FrameBuffer.Release();  // the caller frees it, after OK and Cancel alike
  return result;
}
