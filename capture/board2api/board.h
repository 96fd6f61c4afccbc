// The board API inside the library: the state of boards 0..3 and what the
// exports share. One board is driven by one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "bridge.h"
#include "capturecommon/mapped_block.h"
#include "mvplatform/event.h"
#include "mvplatform/memblock.h"

namespace qel9700 {

using capture::MappedBlock;

struct BoardState {
  bool open = false;
  bool testPattern = false;  // set by QEL9700_SetDummyMode, cleared by QEL9700_Close
  int width = 0;             // 640 or 720
  int lines = 0;
  MappedBlock registers;     // BAR 2, or the in-memory block of the test pattern
  MappedBlock bridge;        // BAR 0, likewise
  uint64_t boardMemoryBytes = 0;  // board addresses a DMA may reach (BAR 2's size)
  uint8_t* bank0 = nullptr;
  uint8_t* bank1 = nullptr;
  HMEMBLOCK testMemory = nullptr;  // the test pattern's two banks, locked while open
  HMEMBLOCK work = nullptr;        // one 32-bit frame, locked while open
  uint8_t* workBits = nullptr;
  size_t workBytes = 0;
  HEVENT frameEvent = nullptr;
  // The running capture: started, and where its frame goes.
  bool captureStarted = false;
  uint8_t* pending24 = nullptr;  // the caller's 24-bit buffer, packed from the work buffer
  uint8_t* target32 = nullptr;   // test pattern: the 32-bit frame's place
  uint64_t startNs = 0;          // test pattern: when the capture started
  NotificationRecord dmaDone{};
  BridgeDevice device;
  uint8_t counter = 0;  // the test pattern's first value, 0 at load
  alignas(8) uint8_t testRegisters[kTestRegisterBytes] = {};
  alignas(8) uint8_t testBridge[kTestBridgeBytes] = {};
};

// The board's state, or null for a number outside 0..3.
BoardState* Board(int board);

// The checks of nearly every export: the board number (-1), open (-9) and
// registers (-2). 0 with *state set.
int32_t OpenBoard(int board, BoardState** state);
// Whether the capabilities register has the bit.
bool HasCapability(const BoardState& s, uint32_t bit);
// Sets and clears bits of the control register.
void ChangeControl(const BoardState& s, uint32_t clear, uint32_t set);
// The frame interrupt, at the board and at the bridge.
void SetFrameInterrupt(const BoardState& s, bool on);
// A capture of the real board left waiting: the driver lets go of its
// record and channel.
void AbandonCapture(BoardState& s);
// Releases everything of an open (or half-opened) board and closes it.
void CloseBoard(BoardState& s);
// A DMA between board memory and the host: 0, -1, -20, -4, -6.
int32_t BoardDma(BoardState& s, bool toHost, uint32_t boardAddress, uint32_t byteCount, void* buffer);

}  // namespace qel9700
