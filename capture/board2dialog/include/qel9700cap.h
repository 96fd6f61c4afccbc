// libqel9700cap.so: the second capture board's capture dialog. Plain C export.
#pragma once
#include <cstdint>

#include "mv/export.h"

// Shows the capture dialog "QEL9700" for an open board (test-pattern mode
// included), modally on the caller's thread under its QApplication, with a
// live preview captured by a worker thread. OK copies the last frame into
// pixels: width x 480 pixels of bitsPerPixel (24 or 32) bits, rows in the
// board's order unless noFlip is 0 (then turned over). 0 after OK, 99 after
// Cancel (pixels untouched); refusals before any widget exists: the board's
// code (-1, -9, -2), or -1 for null pixels, another bit count or no
// application on this thread.
MV_EXPORT int32_t QEL9700CAP_CaptureDialog(int32_t board, void* pixels, int32_t bitsPerPixel, int32_t noFlip);
