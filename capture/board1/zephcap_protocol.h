// The first board's driver protocol: its device, the three requests with
// their blocks, and the register maps the driver maps into the process.
// Blocks carry full-width addresses, so they hold on a 64-bit system.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zephcap {

constexpr char kDevicePath[] = "/dev/qel9500yorn0";
constexpr char kTestPatternKey[] = "YORN_DUMMYMODE";

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr size_t kFrame32Bytes = size_t{kFrameWidth} * kFrameHeight * 4;  // 1,228,800
constexpr size_t kFrame24Bytes = size_t{kFrameWidth} * kFrameHeight * 3;  // 921,600

// Requests.
constexpr uint32_t kRequestOpen = 0x08000120;     // answer: OpenAnswer
constexpr uint32_t kRequestLockDma = 0x222040;    // in and out: DmaLockBlock
constexpr uint32_t kRequestUnlockDma = 0x222048;  // in: the DmaResult of the lock

// Board registers (32-bit).
constexpr size_t kRegStatus = 0x00;   // bit 0: a frame is ready; bits 0..1 are read
constexpr size_t kRegCommand = 0x04;
constexpr size_t kRegControl = 0x08;  // bit 0: grabbing
constexpr size_t kRegistersUsed = 0x0C;
constexpr uint32_t kStatusBits = 0x3;
constexpr uint32_t kStatusFrameReady = 0x1;
constexpr uint32_t kControlGrab = 0x1;
constexpr uint32_t kCommandOpened = 1;
constexpr uint32_t kCommandGrabChanged = 2;
constexpr uint32_t kCommandNextFrame = 6;

// Bridge registers of the DMA.
constexpr size_t kBridgeSaved = 0x68;       // saved before and restored after a transfer (32-bit)
constexpr size_t kBridgeMode = 0x80;        // transfer mode (32-bit)
constexpr size_t kBridgeDescriptor = 0x90;  // descriptor chain (32-bit bus address)
constexpr size_t kBridgeCommand = 0xA8;     // command and status byte
constexpr size_t kBridgeUsed = 0xAC;
constexpr uint32_t kBridgeModeBase = 0x1C3;
constexpr uint32_t kBridgeModeDma = 0x20200;
constexpr uint8_t kBridgeStart = 3;
constexpr uint8_t kBridgeDone = 0x10;

// The frame's place in board memory, and how long a transfer may take.
constexpr uint32_t kFrameBoardAddress = 0x200000;
constexpr uint32_t kDmaLockMode = 9;
constexpr uint64_t kDmaTimeoutMs = 5000;

// Answer of kRequestOpen: the driver's mappings, with their sizes.
struct OpenAnswer {
  uint64_t registers;      // board register base
  uint64_t frameMemory;    // frame memory base
  uint64_t registerBytes;  // bytes mapped at each base
  uint64_t frameBytes;
  uint64_t bridgeBytes;
  uint64_t reserved;
  uint64_t bridge;         // bridge register base
  int64_t dmaAvailable;    // -1: no DMA
};
static_assert(sizeof(OpenAnswer) == 64);
static_assert(offsetof(OpenAnswer, bridge) == 48);

// The transfer record of a lock: the caller fills the host buffer and the
// byte count, the driver the rest.
struct DmaTransfer {
  uint64_t hostAddress;
  uint32_t byteCount;
  uint32_t driver0;
  uint32_t driver1;
  uint32_t descriptor;  // the bridge's descriptor chain (with the lock block's bits)
  uint32_t driver2;
  uint32_t driver3;
};
static_assert(sizeof(DmaTransfer) == 32);

// The driver's record of a lock, handed back to unlock.
struct DmaResult {
  uint64_t words[4];
};
static_assert(sizeof(DmaResult) == 32);

// kRequestLockDma: locks the host buffer and builds the descriptor chain.
struct DmaLockBlock {
  uint32_t boardAddress;
  uint32_t mode;      // kDmaLockMode
  uint64_t transfer;  // in: the DmaTransfer's address; out: descriptor bits in the low 32 bits
  uint64_t result;    // the DmaResult's address
};
static_assert(sizeof(DmaLockBlock) == 24);
static_assert(offsetof(DmaLockBlock, transfer) == 8);

}  // namespace zephcap
