// The device access inside the library: the module-wide state of the one
// board (one open at a time, used from the UI thread) and the parts that are
// not exported. The exported functions are declared in zephcap.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "capturecommon/mapped_block.h"
#include "mvplatform/device.h"
#include "mvplatform/memblock.h"

namespace zephcap {

using capture::MappedBlock;

struct GrabberState {
  bool open = false;
  bool testPattern = false;
  HDEVICE device = nullptr;
  MappedBlock registers;
  MappedBlock frameMemory;
  MappedBlock bridge;
  int64_t dmaAvailable = -1;  // -1: no DMA
  HMEMBLOCK work = nullptr;   // one 32-bit frame, locked while open
  uint8_t* workBits = nullptr;
  HMEMBLOCK testFrame = nullptr;  // the test pattern's frame memory
  uint8_t counter = 0;            // the test pattern's first value
};

GrabberState& Grabber();

// The control register's grab bit, then the command that tells the board.
bool WriteGrabBit(bool on);

// Reads byteCount bytes of board memory into buffer by the bridge's DMA.
// The byte count, -1 without DMA, or -4 (refused, or no end within 5000 ms).
int32_t GrabberDmaRead(uint32_t boardAddress, uint32_t byteCount, void* buffer);

// The next test-pattern frame, 32 bits per pixel; the pattern then moves on
// by one pixel.
void GrabberFillTestPattern(void* buffer);
// The same frame as GrabberFillTestPattern packed to 24 bits, made directly.
void GrabberFillTestPattern24(void* buffer);

}  // namespace zephcap
