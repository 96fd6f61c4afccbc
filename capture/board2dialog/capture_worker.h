// The worker of one capture run: it captures frames into the dialog's work
// buffer until the dialog tells it to stop, and reports each frame, each
// failure and its own end by a message sent to the dialog (it waits while
// the dialog handles it on the UI thread).
#pragma once
#include <cstdint>

#include "mv/dib.h"
#include "mvplatform/window.h"

// wParam of UM_CAPTURENOTIFY: the worker's CaptureThreadParams; lParam:
enum : intptr_t {
  kCaptureFailed = 0,  // starting or waiting failed (result says how)
  kCaptureFrame = 1,   // a frame is in the work buffer
  kCaptureEnded = 2,   // the worker has left capture mode and ends now
};
// The dialog's answer to the first two: 0 go on, nonzero stop.

struct CaptureThreadParams {
  int32_t board;
  HWINDOW window;  // the dialog
  unsigned message;
  int32_t result;  // the last board API result, set before every notification
  int32_t timeoutMs;
  void* workBuffer;
  int32_t lineOrder;  // 1: the board stores the frame last line first
  BITMAPINFOHEADER header;  // its bit count is the capture's bits per pixel
};

// The worker's body, on its own copy of the parameters.
void CaptureThreadProc(CaptureThreadParams params);
