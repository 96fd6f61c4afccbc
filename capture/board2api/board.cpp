// Boards 0..3 and what the exports share.
#include "board.h"

#include "frame_event.h"

namespace qel9700 {

// The states live for the whole process, each starting from BoardState's member initialisers.
BoardState* Board(int board) {
  static BoardState boards[kBoards];
  // Compared unsigned, so that negative numbers are refused too.
  return static_cast<unsigned>(board) < static_cast<unsigned>(kBoards) ? &boards[board] : nullptr;
}

int32_t OpenBoard(int board, BoardState** state) {
  BoardState* s = Board(board);
  if (s == nullptr) return -1;
  if (!s->open) return -9;
  if (s->registers.base == nullptr) return -2;
  *state = s;
  return 0;
}

bool HasCapability(const BoardState& s, uint32_t bit) {
  uint32_t caps = 0;
  // A failed register read counts as a missing capability.
  return s.registers.Read32(kRegCapabilities, &caps) && (caps & bit) != 0;
}

// A read-modify-write: if the read fails, nothing is written. clear is applied before set, so a
// bit named in both ends up set.
void ChangeControl(const BoardState& s, uint32_t clear, uint32_t set) {
  uint32_t control = 0;
  if (s.registers.Read32(kRegControl, &control)) s.registers.Write32(kRegControl, (control & ~clear) | set);
}

// The bridge register is read first so that its other bits are kept. On: the board's control bit,
// then a Mode command, then the bridge's enable. Off: the board bit is cleared first, then the
// bridge bit.
void SetFrameInterrupt(const BoardState& s, bool on) {
  uint32_t bridge = 0;
  s.bridge.Read32(kBridgeInterrupts, &bridge);
  if (on) {
    ChangeControl(s, 0, kControlFrameInterrupt);
    s.registers.Write32(kRegCommand, kCommandMode);
    s.bridge.Write32(kBridgeInterrupts, bridge | kBridgeBoardInterrupt);
  } else {
    ChangeControl(s, kControlFrameInterrupt, 0);
    s.bridge.Write32(kBridgeInterrupts, bridge & ~kBridgeBoardInterrupt);
  }
}

// Only a started capture on a real board makes calls to the driver, but the fields are reset every
// time, so a second call does nothing more.
void AbandonCapture(BoardState& s) {
  if (!s.testPattern && s.captureStarted) {
    BridgeCancelNotification(&s.device, &s.dmaDone);
    BridgeCloseDmaChannel(&s.device, 0);
  }
  s.captureStarted = false;
  s.pending24 = nullptr;
}

// Order matters here: registers are written before the windows are unmapped, and the event is
// unregistered before it is closed. The final reset sets open and testPattern back to false.
void CloseBoard(BoardState& s) {
  if (s.testMemory != nullptr) s.testMemory = MemFree(s.testMemory);
  s.registers.Write32(kRegCommand, kCommandStop);
  s.registers.Write32(kRegControl, 0);
  AbandonCapture(s);
  if (s.frameEvent != nullptr) {
    UnregisterFrameEvent(s);
    EventClose(s.frameEvent);
  }
  if (!s.testPattern) {
    // The windows kept their mapped addresses as pointers; turned back into integers, they match
    // the values BridgeUnmapBar searches in bars[].
    uint64_t bridge = reinterpret_cast<uintptr_t>(s.bridge.base);
    uint64_t registers = reinterpret_cast<uintptr_t>(s.registers.base);
    if (bridge != 0) BridgeUnmapBar(&s.device, &bridge);
    if (registers != 0) BridgeUnmapBar(&s.device, &registers);
    BridgeDeviceClose(&s.device);
  }
  if (s.work != nullptr) MemFree(s.work);
  // The pattern goes on where it was; its registers stay as the close left them.
  BoardState closed;
  closed.counter = s.counter;
  std::memcpy(closed.testRegisters, s.testRegisters, sizeof closed.testRegisters);
  std::memcpy(closed.testBridge, s.testBridge, sizeof closed.testBridge);
  s = closed;
}

// The pointer, the board address and the count are OR-ed together so one test checks all three for
// 4-byte alignment: a count of 6 gives -20. Channel 0 carries board to host and channel 1 host to
// board; the channel is opened and closed around each transfer.
int32_t BoardDma(BoardState& s, bool toHost, uint32_t boardAddress, uint32_t byteCount, void* buffer) {
  if (s.testPattern) return 0;
  if (buffer == nullptr) return -1;
  if ((reinterpret_cast<uintptr_t>(buffer) | boardAddress | byteCount) % 4 != 0) return -20;
  if (uint64_t{boardAddress} + byteCount > s.boardMemoryBytes) return -1;
  const uint32_t channel = toHost ? 0 : 1;
  if (BridgeOpenDmaChannel(&s.device, channel, kDmaChannelDescriptor) != kOk) return -4;
  const TransferDescriptor transfer{reinterpret_cast<uintptr_t>(buffer), 0, boardAddress, byteCount,
                                    toHost ? kTransferToHost : 0};
  const uint32_t status = BridgeDmaTransfer(&s.device, channel, transfer, kDmaTimeoutMs);
  BridgeCloseDmaChannel(&s.device, channel);
  return status == kOk ? 0 : status == kTimeout ? -6 : -4;
}

}  // namespace qel9700
