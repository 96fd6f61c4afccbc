// libqel9700api.so: the board API of the second capture board, an NTSC frame
// grabber with 640- or 720-pixel lines, 480 lines, two image banks, a
// monitor output, an ADC and a DAC; boards 0..3, each of which can instead
// run a moving test pattern without hardware. Plain C exports.
//
// Results: 0 success; -1 board outside 0..3 or a bad argument (null pointer,
// bit count other than 24 or 32, unknown width, offset outside the mapped
// block); -2 no registers, or the open could not set the board up; -4 DMA
// failure, or a wait without a started capture; -6 time-out; -8 board not
// found; -9 board not open; -10 board already open; -11 monitor mode not
// running; -17 the board lacks the capability; -19 a driver request failed;
// -20 address or size not a multiple of 4; -22 the driver refused the
// capture transfer; -999 waiting for the frame event failed.
#pragma once
#include <cstdint>

#include "mv/export.h"

// Test-pattern mode for the next open: width 640 or 720 (0: off). -10 while open.
MV_EXPORT int32_t QEL9700_SetDummyMode(int32_t board, int32_t width);
MV_EXPORT int32_t QEL9700_Open(int32_t board);
MV_EXPORT int32_t QEL9700_Close(int32_t board);
// Boards 0..3 that can be opened; 0 while board 0 is in test-pattern mode.
MV_EXPORT int32_t QEL9700_GetBoardNum(void);
// The line width, 640 or 720.
MV_EXPORT int32_t QEL9700_GetWidthPixel(int32_t board);

// Capture mode; frames stored last line first when reverseLineOrder is nonzero.
MV_EXPORT int32_t QEL9700_StartCaptureMode2(int32_t board, int32_t reverseLineOrder);
// Starts one frame into buffer (4-aligned; width x 480 pixels of 24 or 32 bits).
MV_EXPORT int32_t QEL9700_StartCapture2(int32_t board, void* buffer, int32_t bitsPerPixel);
// Waits for the started frame; each wait uses up its start.
MV_EXPORT int32_t QEL9700_WaitForCapture2(int32_t board, uint32_t timeoutMs);
// Capture mode, one frame, and the mode's end.
MV_EXPORT int32_t QEL9700_Capture2(int32_t board, void* buffer, int32_t bitsPerPixel, int32_t reverseLineOrder,
                                   uint32_t timeoutMs);
// Ends capture or monitor mode.
MV_EXPORT int32_t QEL9700_ModeEnd(int32_t board);

// Monitor (video output) mode.
MV_EXPORT int32_t QEL9700_StartMonitorMode(int32_t board, int32_t reverseLineOrder);
// One frame of width x 480 32-bit (or 24-bit) pixels to the bank the monitor shows.
MV_EXPORT int32_t QEL9700_SetMonitorImage32(int32_t board, const void* image);
MV_EXPORT int32_t QEL9700_SetMonitorImage24(int32_t board, const void* image);
// Waits for the monitor's next frame.
MV_EXPORT int32_t QEL9700_WaitForMonitor(int32_t board, int32_t unused);

// DMA between board memory and a 4-aligned buffer.
MV_EXPORT int32_t QEL9700_DMAMemoryRead(int32_t board, uint32_t boardAddress, uint32_t byteCount, void* buffer);
MV_EXPORT int32_t QEL9700_DMAMemoryWrite(int32_t board, uint32_t boardAddress, uint32_t byteCount,
                                         const void* buffer);

// Where the image banks and the register windows are mapped.
MV_EXPORT int32_t QEL9700_GetImageMemAddress0(int32_t board, void** address);
MV_EXPORT int32_t QEL9700_GetImageMemAddress1(int32_t board, void** address);
MV_EXPORT int32_t QEL9700_GetBoardTopAddress(int32_t board, void** address);
// The same function as QEL9700_GetBoardTopAddress.
MV_EXPORT int32_t QEL9700_GetRegisterAddress(int32_t board, void** address);
MV_EXPORT int32_t QEL9700_GetPlxRegisterAddress(int32_t board, void** address);

// Registers.
MV_EXPORT int32_t QEL9700_ReadReg_DPSW(int32_t board, uint32_t* value);
MV_EXPORT int32_t QEL9700_ReadReg_LED(int32_t board, uint32_t* value);
MV_EXPORT int32_t QEL9700_WriteReg_LED(int32_t board, uint32_t value);
// The 32-bit register at the byte offset (rounded down to a multiple of 4).
MV_EXPORT int32_t QEL9700_ReadRegister(int32_t board, uint32_t offset, uint32_t* value);
MV_EXPORT int32_t QEL9700_WriteRegister(int32_t board, uint32_t offset, uint32_t value);
MV_EXPORT int32_t QEL9700_ADC_Write(int32_t board, int32_t high, int32_t low);
MV_EXPORT int32_t QEL9700_DAC_Write(int32_t board, int32_t high, int32_t low);

// The capture dialog of libqel9700cap.so (QEL9700CAP_CaptureDialog), loaded
// from beside this library when first asked for; -1 when it cannot be.
MV_EXPORT int32_t QEL9700_CaptureDialog2(int32_t board, void* pixels, int32_t bitsPerPixel, int32_t noFlip);
