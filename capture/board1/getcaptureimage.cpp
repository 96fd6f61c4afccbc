// ZEPHCAP_GetCaptureImage: open the board (or its test pattern), run the
// capture dialog, close, and hand the frame buffer's block to the caller.
#include <QApplication>

#include "capturecommon/dialog_host.h"
#include "capturedib.h"
#include "capturedlg.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

namespace {
// The module's frame buffer: created empty at load, released at unload.
CaptureDib g_FrameBuffer;
}  // namespace

int32_t ZEPHCAP_GetCaptureImage(HMEMBLOCK* dib, int32_t testMode) {
  if (dib == nullptr || !capture::OnTheGuiThread()) return -1;
  if (g_FrameBuffer.Create(zephcap::kFrameWidth, zephcap::kFrameHeight, 24) != 0) {
    capture::ShowCaptureMessage("メモリを確保できません。");
    return -1;
  }
  if (int32_t rc = GrabberOpen(testMode != 0 ? zephcap::kTestPatternKey : zephcap::kDevicePath)) {
    capture::ShowCaptureMessage("QEL9500 YORNボードをオープンできません。");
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
