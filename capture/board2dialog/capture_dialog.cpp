// QEL9700CAP_CaptureDialog: refusals first, then the dialog, modally.
#include <QApplication>

#include "capturecommon/dialog_host.h"
#include "qel9700api.h"
#include "qel9700cap.h"
#include "threaded_capture_dlg.h"

int32_t QEL9700CAP_CaptureDialog(int32_t board, void* pixels, int32_t bitsPerPixel, int32_t noFlip) {
  const int32_t width = QEL9700_GetWidthPixel(board);  // the board must be open
  // The board's negative code is returned before the other checks, so a closed board reports -9
  // even when pixels is null.
  if (width < 0) return width;
  if (pixels == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32) || !capture::OnTheGuiThread()) return -1;
  CThreadedCaptureDlg dialog(board, width, pixels, bitsPerPixel, noFlip, QApplication::activeWindow());
  // Only OnOK's accept() yields Accepted; Cancel or closing the window returns 99 with pixels
  // untouched.
  return dialog.exec() == QDialog::Accepted ? 0 : 99;
}
