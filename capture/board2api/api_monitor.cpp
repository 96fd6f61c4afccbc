// Monitor mode: the board shows a frame of one of its banks on its video
// output; the caller writes the frame there by DMA.
#include "board.h"
#include "capturecommon/locked_block.h"
#include "mvplatform/clock.h"
#include "qel9700api.h"

using namespace qel9700;

namespace {
// The checks of the monitor functions: an open board that has a monitor.
int32_t OpenMonitor(int32_t board, BoardState** state) {
  // OpenBoard's codes (-1 bad number, -9 not open, -2 no registers) pass through unchanged, and
  // only after them is the capabilities register read; a board without kCapMonitor gives -17.
  if (int32_t rc = OpenBoard(board, state)) return rc;
  return HasCapability(**state, kCapMonitor) ? 0 : -17;
}
}  // namespace

// The test pattern reports success without touching its registers. A real board gets the order
// Stop, then the control change, then Mode, then EnterMode, and then has its status polled until
// it names a bank. reverseLineOrder counts as on for any nonzero value.
int32_t QEL9700_StartMonitorMode(int32_t board, int32_t reverseLineOrder) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenMonitor(board, &s)) return rc;
  if (s->testPattern) return 0;
  s->registers.Write32(kRegCommand, kCommandStop);
  // kControlReversed is cleared as well as set, so an order reversed by an earlier start does not
  // linger when reverseLineOrder is 0.
  ChangeControl(*s, kControlModeStart | kControlReversed,
                kControlMonitor | (reverseLineOrder != 0 ? kControlReversed : 0));
  s->registers.Write32(kRegCommand, kCommandMode);
  s->registers.Write32(kRegCommand, kCommandEnterMode);
  // Up to kMonitorStartReads reads with 1 ms sleeps in between. The first read that shows either
  // bank bit returns 0; if none does, the result is -11.
  for (int read = 0; read < kMonitorStartReads; ++read) {
    uint32_t status = 0;
    s->registers.Read32(kRegStatus, &status);
    if ((status & (kStatusMonitorBank0 | kStatusMonitorBank1)) != 0) return 0;
    ClockSleepMs(1);
  }
  return -11;
}

int32_t QEL9700_SetMonitorImage32(int32_t board, const void* image) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenMonitor(board, &s)) return rc;
  if (image == nullptr) return -1;
  // The check uses the pointer's low bits only: an address ending in 0x2 gives -20, the same code
  // BoardDma gives for a misaligned buffer.
  if (reinterpret_cast<uintptr_t>(image) % 4 != 0) return -20;
  if (s->testPattern) return 0;
  uint32_t status = 0;
  s->registers.Read32(kRegStatus, &status);
  // The bank the monitor shows; without one, monitor mode does not run.
  const uint32_t bank = (status & kStatusMonitorBank0) != 0 ? kBank0
                        : (status & kStatusMonitorBank1) != 0 ? kBank1
                                                              : 0;
  if (bank == 0) return -11;
  // false is the host-to-board direction. The byte count is workBytes, one 32-bit frame of width ×
  // kLines × 4 bytes; at width 640 that is 2560 bytes per line. BoardDma checks that the whole
  // frame fits in board memory from the bank's address.
  return BoardDma(*s, false, bank, static_cast<uint32_t>(s->workBytes), const_cast<void*>(image));
}

// Widens packed 3-byte pixels into 4-byte ones in a locked temporary block, then sends that block
// down the 32-bit path, so the bank is chosen and the test pattern is handled there. The block is
// freed whatever that path returns.
int32_t QEL9700_SetMonitorImage24(int32_t board, const void* image) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenMonitor(board, &s)) return rc;
  if (image == nullptr) return -1;
  uint8_t* to = nullptr;
  HMEMBLOCK expanded = capture::AllocLocked(s->workBytes, &to);
  if (expanded == nullptr) return -2;
  const auto* from = static_cast<const uint8_t*>(image);
  // The loop runs workBytes / 4 pixels, so the caller's image must hold 3 bytes for each of them.
  // Pixel 2, for example, reads bytes 6..8 and writes bytes 8..10.
  for (size_t i = 0; i < s->workBytes / 4; ++i) {
    to[4 * i] = from[3 * i];
    to[4 * i + 1] = from[3 * i + 1];
    to[4 * i + 2] = from[3 * i + 2];  // the fourth byte stays 0
  }
  const int32_t rc = QEL9700_SetMonitorImage32(board, to);
  MemFree(expanded);
  return rc;
}

// The second argument is ignored. The event is reset before the interrupt is enabled, so an
// earlier signal cannot end this wait, and the interrupt is disabled again however the wait ends.
// The results are 0 for a frame, -6 on time-out and -999 otherwise.
int32_t QEL9700_WaitForMonitor(int32_t board, int32_t) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenMonitor(board, &s)) return rc;
  // The test pattern fakes one monitor frame by sleeping for a fixed time.
  if (s->testPattern) {
    ClockSleepMs(kTestMonitorFrameMs);
    return 0;
  }
  EventReset(s->frameEvent);
  SetFrameInterrupt(*s, true);
  s->registers.Write32(kRegCommand, kCommandMonitorFrame);
  const int waited = EventWait(s->frameEvent, kMonitorTimeoutMs);
  SetFrameInterrupt(*s, false);
  return waited == MV_WAIT_SIGNALLED ? 0 : waited == MV_WAIT_TIMEOUT ? -6 : -999;
}
