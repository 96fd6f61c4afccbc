// Capture mode and single frames: by the board's capture transfer into the
// caller's buffer (or the work buffer, packed to 24 bits afterwards), or
// from the moving test pattern, paced like a camera.
#include "board.h"
#include "capturecommon/pack_pixels.h"
#include "capturecommon/test_bands.h"
#include "mvplatform/clock.h"
#include "qel9700api.h"

using namespace qel9700;

namespace {
// The next frame of the pattern into the 32-bit target; the pattern then
// moves on by one pixel. Control bit 4 turns the band order over.
void FillDummyFrame(BoardState& s, uint8_t* target) {
  uint32_t control = 0;
  s.registers.Read32(kRegControl, &control);
  const auto order = (control & kControlReversed) != 0 ? capture::BandOrder::GrayFirst : capture::BandOrder::BlueFirst;
  capture::FillTestBands(target, s.width, s.lines, 4, s.counter, order);
  ++s.counter;
}

void PackPending(BoardState& s) {
  if (s.pending24 == nullptr) return;
  capture::PackPixels32To24(s.workBits, s.pending24, s.workBytes / 4);
  s.pending24 = nullptr;
}

// Frames of the test pattern come at least 32.5 ms apart: sleeping for the
// first 28 ms, then yielding.
void PaceTestFrame(uint64_t startNs) {
  while (ClockNowNs() - startNs < kTestSleepingNs) ClockSleepMs(1);
  while (ClockNowNs() - startNs < kTestFrameNs) ClockSleepMs(0);
}

// The real board: which bank holds the frame, the DMA channel and its
// notification, then the driver's capture transfer.
int32_t StartBoardTransfer(BoardState& s, uint8_t* target) {
  uint32_t status = 0;
  s.registers.Read32(kRegStatus, &status);
  status &= 0xFF;
  const uint32_t source = (status & kStatusBank1Captured) != 0   ? kBank1
                          : (status & kStatusBank0Captured) != 0 ? kBank0
                                                                  : kBank1;
  uint8_t done[kNotificationBytes] = {};
  done[kNotificationEvent] = kDmaDone[0];
  if (BridgeOpenDmaChannel(&s.device, 0, kDmaChannelDescriptor) != kOk ||
      BridgeRegisterNotification(&s.device, done, &s.dmaDone) != kOk) {
    BridgeCloseDmaChannel(&s.device, 0);
    return -4;
  }
  int32_t rc = StartCaptureTransfer(&s.device, reinterpret_cast<uintptr_t>(target), source,
                                    static_cast<uint32_t>(s.workBytes));
  if (rc == 0) rc = KickCaptureTransfer(&s.device);
  if (rc != 0) {
    BridgeCancelNotification(&s.device, &s.dmaDone);
    BridgeCloseDmaChannel(&s.device, 0);
  }
  return rc;
}
}  // namespace

int32_t QEL9700_StartCaptureMode2(int32_t board, int32_t reverseLineOrder) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoard(board, &s)) return rc;
  if (!HasCapability(*s, kCapCapture)) return -17;
  if (s->testPattern) return 0;
  s->registers.Write32(kRegCommand, kCommandStop);
  ChangeControl(*s, kControlModeStart | kControlMonitor | kControlReversed,
                reverseLineOrder != 0 ? kControlReversed : 0);
  s->registers.Write32(kRegCommand, kCommandMode);
  s->registers.Write32(kRegCommand, kCommandEnterMode);
  return 0;
}

int32_t QEL9700_StartCapture2(int32_t board, void* buffer, int32_t bitsPerPixel) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoard(board, &s)) return rc;
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return -1;
  if (!HasCapability(*s, kCapCapture)) return -17;
  if (buffer == nullptr) return -1;
  if (reinterpret_cast<uintptr_t>(buffer) % 4 != 0) return -20;
  AbandonCapture(*s);  // a start not waited for is replaced, not stacked on the driver
  auto* caller = static_cast<uint8_t*>(buffer);
  uint8_t* target = bitsPerPixel == 24 ? s->workBits : caller;
  if (s->testPattern) {
    s->startNs = ClockNowNs();
  } else {
    if (int32_t rc = StartBoardTransfer(*s, target)) return rc;
    SetFrameInterrupt(*s, true);
    s->registers.Write32(kRegCommand, kCommandCapture);
  }
  s->target32 = target;
  s->pending24 = bitsPerPixel == 24 ? caller : nullptr;
  s->captureStarted = true;
  return 0;
}

int32_t QEL9700_WaitForCapture2(int32_t board, uint32_t timeoutMs) {
  BoardState* s = Board(board);
  if (s == nullptr) return -1;
  if (!s->open) return -9;
  // Only a started capture has a frame to wait for, and only once.
  if (!s->captureStarted) return -4;
  s->captureStarted = false;
  if (s->testPattern) {
    FillDummyFrame(*s, s->target32);
    PackPending(*s);
    PaceTestFrame(s->startNs);
    return 0;
  }
  const uint32_t status = BridgeWaitNotification(&s->device, &s->dmaDone, timeoutMs);
  BridgeCancelNotification(&s->device, &s->dmaDone);
  BridgeCloseDmaChannel(&s->device, 0);
  PackPending(*s);
  return status == kOk ? 0 : status == kTimeout ? -6 : -4;
}

int32_t QEL9700_Capture2(int32_t board, void* buffer, int32_t bitsPerPixel, int32_t reverseLineOrder,
                         uint32_t timeoutMs) {
  if (Board(board) == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32)) return -1;
  if (int32_t rc = QEL9700_StartCaptureMode2(board, reverseLineOrder)) return rc;
  if (int32_t rc = QEL9700_StartCapture2(board, buffer, bitsPerPixel)) return rc;
  const int32_t rc = QEL9700_WaitForCapture2(board, timeoutMs);
  QEL9700_ModeEnd(board);
  return rc;
}

int32_t QEL9700_ModeEnd(int32_t board) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoard(board, &s)) return rc;
  ClockSleepMs(kModeEndPauseMs);
  s->registers.Write32(kRegCommand, kCommandStop);
  SetFrameInterrupt(*s, false);
  s->registers.Write32(kRegLed, 0);
  return 0;
}
