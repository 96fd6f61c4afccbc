// Test-pattern mode, opening and closing a board, and what the boards are.
#include "board.h"
#include "capturecommon/locked_block.h"
#include "frame_event.h"
#include "qel9700api.h"

using namespace qel9700;

namespace {
// The test pattern's banks, and register windows in memory.
int32_t OpenTestPattern(BoardState& s) {
  // Both test banks share one locked block, with bank 1 starting kBankBytes in. The two register
  // windows point at arrays inside BoardState, so register reads and writes land in ordinary
  // memory; -2 when the allocation fails.
  uint8_t* memory = nullptr;
  s.testMemory = capture::AllocLocked(kTestMemoryBytes, &memory);
  if (s.testMemory == nullptr) return -2;
  s.bank0 = memory;
  s.bank1 = memory + kBankBytes;
  s.registers = {s.testRegisters, sizeof s.testRegisters};
  s.bridge = {s.testBridge, sizeof s.testBridge};
  return 0;
}

// Here bank is a byte offset into the board's window. The offset is returned only when a whole
// kBankBytes bank fits inside the window, and the sum is taken in 64 bits so that it cannot wrap.
uint8_t* Bank(uint8_t* boardBase, uint64_t boardBytes, uint32_t bank) {
  return uint64_t{bank} + kBankBytes <= boardBytes ? boardBase + bank : nullptr;
}

// The board through the bridge: found and opened (else -8), its two
// windows mapped (else -2, closed again).
int32_t OpenDevice(BoardState& s, int board) {
  // open is set as soon as the device opens, so every later failure here leaves QEL9700_Open a
  // board to pass to CloseBoard. A failed open returns -8 with nothing to release.
  const BridgeDeviceKey key = SearchKey(board);
  if (BridgeDeviceOpen(&key, &s.device) != kOk) return -8;
  s.open = true;
  uint8_t properties[2][kBarPropertiesBytes];
  uint64_t bridge = 0, registers = 0;
  if (BridgeGetBarProperties(&s.device, kBridgeBar, properties[0]) != kOk ||
      BridgeGetBarProperties(&s.device, kBoardBar, properties[1]) != kOk ||
      BridgeMapBar(&s.device, kBridgeBar, &bridge) != kOk) {
    return -2;
  }
  s.bridge = {reinterpret_cast<volatile uint8_t*>(static_cast<uintptr_t>(bridge)),
              static_cast<size_t>(BarSize(properties[0]))};
  // If this map fails, the bridge window already stored in s.bridge is unmapped later by
  // CloseBoard.
  if (BridgeMapBar(&s.device, kBoardBar, &registers) != kOk) return -2;
  s.boardMemoryBytes = BarSize(properties[1]);
  auto* base = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(registers));
  s.registers = {base, static_cast<size_t>(s.boardMemoryBytes)};
  s.bank0 = Bank(base, s.boardMemoryBytes, kBank0);
  s.bank1 = Bank(base, s.boardMemoryBytes, kBank1);
  // A board whose capabilities cannot be read is no board to drive.
  uint32_t caps = 0;
  if (!s.registers.Read32(kRegCapabilities, &caps)) return -2;
  s.width = (caps & kCap720) != 0 ? 720 : 640;
  return 0;
}
}  // namespace

// Allowed only while the board is closed (-10). Width 0 turns the pattern off and leaves width
// 640. The capability word is written into the in-memory registers, and it survives CloseBoard.
int32_t QEL9700_SetDummyMode(int32_t board, int32_t width) {
  BoardState* s = Board(board);
  if (s == nullptr) return -1;
  if (s->open) return -10;
  if (width != 0 && width != 640 && width != 720) return -1;
  s->testPattern = width != 0;
  s->width = width == 0 ? 640 : width;
  MappedBlock registers{s->testRegisters, sizeof s->testRegisters};
  registers.Write32(kRegCapabilities, width == 720 ? kTestCaps720 : kTestCaps640);
  return 0;
}

// Both paths meet for the common setup: a command and a cleared control register, the interrupt
// off, a work buffer of one 32-bit frame (720 wide is 2880 bytes per line), the frame event, and
// the event's registration with the driver. Each failure after the open goes through CloseBoard,
// which resets the state.
int32_t QEL9700_Open(int32_t board) {
  BoardState* s = Board(board);
  if (s == nullptr) return -1;
  if (s->open) return -10;
  BoardState& b = *s;
  if (b.testPattern) {
    if (int32_t rc = OpenTestPattern(b)) return rc;
    b.open = true;
  } else if (int32_t rc = OpenDevice(b, board)) {
    if (b.open) CloseBoard(b);
    return rc;
  }
  b.lines = kLines;
  b.registers.Write32(kRegCommand, kCommandOpened);
  b.registers.Write32(kRegControl, 0);
  SetFrameInterrupt(b, false);
  b.workBytes = size_t(b.width) * kLines * 4;
  b.work = capture::AllocLocked(b.workBytes, &b.workBits);
  // The event is made only if the work buffer was allocated, so either failure leaves frameEvent
  // null and one branch handles both.
  b.frameEvent = b.work != nullptr ? EventCreate(1, 1) : nullptr;
  if (b.frameEvent == nullptr) {
    CloseBoard(b);
    return -2;
  }
  if (RegisterFrameEvent(b, b.frameEvent) != 0) {
    // The event is closed and cleared here so that CloseBoard does not unregister an event the
    // driver never accepted.
    EventClose(b.frameEvent);
    b.frameEvent = nullptr;
    CloseBoard(b);
    return -2;
  }
  return 0;
}

int32_t QEL9700_Close(int32_t board) {
  BoardState* s = Board(board);
  if (s == nullptr) return -1;
  if (!s->open) return -9;
  CloseBoard(*s);
  return 0;
}

// Board 0's test-pattern flag decides for the whole count. Otherwise each of the kBoards search
// keys is opened and closed at once, and every successful open adds one.
int32_t QEL9700_GetBoardNum(void) {
  if (Board(0)->testPattern) return 0;
  int32_t boards = 0;
  for (int board = 0; board < kBoards; ++board) {
    const BridgeDeviceKey key = SearchKey(board);
    BridgeDevice device;
    if (BridgeDeviceOpen(&key, &device) == kOk) {
      ++boards;
      BridgeDeviceClose(&device);
    }
  }
  return boards;
}

int32_t QEL9700_GetWidthPixel(int32_t board) {
  BoardState* s = nullptr;
  if (int32_t rc = OpenBoard(board, &s)) return rc;
  return s->width;
}
