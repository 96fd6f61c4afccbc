#include "capture_worker.h"

#include "qel9700api.h"

void CaptureThreadProc(CaptureThreadParams params) {
  // A dialog that is gone can answer nothing: the run stops.
  auto notify = [&params](intptr_t kind) {
    if (!WindowExists(params.window)) return intptr_t{1};
    return SendMessage(params.window, params.message, reinterpret_cast<intptr_t>(&params), kind);
  };
  QEL9700_StartCaptureMode2(params.board, params.lineOrder);  // a failure shows in the next call
  for (;;) {
    params.result = QEL9700_StartCapture2(params.board, params.workBuffer, params.header.biBitCount);
    if (params.result != 0 && notify(kCaptureFailed) != 0) break;
    params.result = QEL9700_WaitForCapture2(params.board, static_cast<uint32_t>(params.timeoutMs));
    if (params.result != 0 && notify(kCaptureFailed) != 0) break;
    if (notify(kCaptureFrame) != 0) break;
  }
  QEL9700_ModeEnd(params.board);
  notify(kCaptureEnded);
}
