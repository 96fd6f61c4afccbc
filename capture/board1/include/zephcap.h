// libzephcap.so: the first capture board, a 640 x 480 NTSC frame grabber, or
// its moving test pattern when there is no board. Plain C exports.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mvplatform/memblock.h"

// Shows the capture dialog on the board (testMode 0) or on the test pattern
// (nonzero), modally on the caller's thread under its QApplication, and hands
// the last frame over in *dib: a packed 640 x 480 24-bit DIB (header, then
// rows bottom row first) in an unlocked block of 921,640 bytes that the
// caller frees, after OK (0) and Cancel (99) alike. Failures: -1 (null dib,
// no application, no memory) or the open's code (-4, -8, -10); *dib is then
// left as it was.
MV_EXPORT int32_t ZEPHCAP_GetCaptureImage(HMEMBLOCK* dib, int32_t testMode);

// Device access. Results: 0 success; -1 no DMA, a failed frame read or a
// null buffer; -4 failure; -8 device not found; -9 not open; -10 already open.
// Opens the board's device path, or the test pattern with "YORN_DUMMYMODE".
MV_EXPORT int32_t GrabberOpen(const char* deviceName);
MV_EXPORT int32_t GrabberClose(void);
// Status bits 0..1; bit 0: a frame is ready.
MV_EXPORT int32_t GrabberGetStatus(uint32_t* status);
// Writes the command register.
MV_EXPORT int32_t GrabberSetCommand(uint32_t command);
// Switches grabbing on or off.
MV_EXPORT int32_t GrabberSetGrab(int32_t on);
// One frame, 640 x 480 pixels of B, G, R, 0, first line first (1,228,800 bytes).
MV_EXPORT int32_t GrabberReadFrame32(void* buffer);
// One frame, 640 x 480 pixels of B, G, R, first line first (921,600 bytes).
MV_EXPORT int32_t GrabberReadFrame24(void* buffer);
