// The first board simulated behind its device path: the register block, the
// frame memory and the bridge block live in the device's memory, and its
// driver answers the open, lock and unlock requests. When the library
// starts a transfer, the bridge copies the frame as the simulated clock
// moves on, provided the library programmed it as the driver prepared;
// told so, it never ends. The sizes the driver reports may be cut short:
// what lies beyond them at the open must still be there afterwards.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "simulated_clock.h"
#include "simulated_device.h"
#include "zephcap_protocol.h"

namespace mvtest {

class Board1Sim {
 public:
  enum class Transfer { Completes, NeverEnds };
  static constexpr size_t kRegisterRoom = 0x40;
  static constexpr size_t kBridgeRoom = 0x100;

  explicit Board1Sim(SimulatedClock& clock) : device(zephcap::kDevicePath) {
    registers = device.AddMemory(kRegisterRoom);
    frame = device.AddMemory(zephcap::kFrame32Bytes);
    bridge = device.AddMemory(kBridgeRoom);
    std::memset(registers, 0xA5, kRegisterRoom);
    std::memset(bridge, 0x5A, kBridgeRoom);
    for (size_t i = 0; i < zephcap::kFrame32Bytes; ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    SimulatedDevice::Write32(registers, zephcap::kRegStatus, 0);
    SimulatedDevice::Write32(registers, zephcap::kRegCommand, 0);
    SimulatedDevice::Write32(registers, zephcap::kRegControl, 0xFF);
    SimulatedDevice::Write32(bridge, zephcap::kBridgeSaved, kSavedValue);
    bridge[zephcap::kBridgeCommand] = 0;
    device.OnRequest(zephcap::kRequestOpen, [this](const void*, size_t, void* out, size_t outBytes, size_t* returned) {
      return AnswerOpen(out, outBytes, returned);
    });
    device.OnRequest(zephcap::kRequestLockDma, [this](const void* in, size_t inBytes, void* out, size_t, size_t* returned) {
      return Lock(in, inBytes, out, returned);
    });
    device.OnRequest(zephcap::kRequestUnlockDma, [this](const void* in, size_t inBytes, void*, size_t, size_t*) {
      return Unlock(in, inBytes);
    });
    clock.OnTick([this](uint64_t) { Run(); });
  }

  // What the driver reports.
  size_t registerBytes = zephcap::kRegistersUsed;
  size_t bridgeBytes = zephcap::kBridgeUsed;
  int64_t dmaAvailable = 1;
  Transfer transfer = Transfer::Completes;
  bool frameReady = true;  // status bit 0 as the board shows it

  // The driver's values for the descriptor register.
  static constexpr uint32_t kDescriptorChain = 0x0ABC0000;
  static constexpr uint32_t kDescriptorBits = 0x5;
  static constexpr uint32_t kSavedValue = 0x12345678;

  // What happened.
  int locks = 0;
  int unlocks = 0;
  int transfersDone = 0;
  bool unlockedWithTheLocksResult = true;
  uint32_t lockedBoardAddress = 0;
  uint32_t modeAtStart = 0;
  uint32_t descriptorAtStart = 0;

  // The bytes beyond the reported blocks are as they were at the last open
  // (the status word excepted: the board itself keeps it).
  bool OutsideUntouched() const {
    return outsideRegisters_ == Beyond(registers, RegistersBeyond(), kRegisterRoom) &&
           outsideBridge_ == Beyond(bridge, bridgeBytes, kBridgeRoom);
  }
  uint32_t Register(size_t offset) const { return SimulatedDevice::Read32(registers, offset); }
  uint32_t BridgeRegister(size_t offset) const { return SimulatedDevice::Read32(bridge, offset); }

  SimulatedDevice device;
  uint8_t* registers;
  uint8_t* frame;  // board memory at kFrameBoardAddress
  uint8_t* bridge;

 private:
  int AnswerOpen(void* out, size_t outBytes, size_t* returned) {
    if (outBytes < sizeof(zephcap::OpenAnswer)) return -1;
    zephcap::OpenAnswer answer{};
    answer.registers = reinterpret_cast<uintptr_t>(registers);
    answer.frameMemory = reinterpret_cast<uintptr_t>(frame);
    answer.registerBytes = registerBytes;
    answer.frameBytes = zephcap::kFrame32Bytes;
    answer.bridgeBytes = bridgeBytes;
    answer.bridge = reinterpret_cast<uintptr_t>(bridge);
    answer.dmaAvailable = dmaAvailable;
    outsideRegisters_ = Beyond(registers, RegistersBeyond(), kRegisterRoom);
    outsideBridge_ = Beyond(bridge, bridgeBytes, kBridgeRoom);
    std::memcpy(out, &answer, sizeof answer);
    *returned = sizeof answer;
    return 0;
  }

  int Lock(const void* in, size_t inBytes, void* out, size_t* returned) {
    if (inBytes != sizeof(zephcap::DmaLockBlock) || active_) return -1;
    zephcap::DmaLockBlock block;
    std::memcpy(&block, in, sizeof block);
    if (block.mode != zephcap::kDmaLockMode) return -1;
    auto* transferRecord = reinterpret_cast<zephcap::DmaTransfer*>(static_cast<uintptr_t>(block.transfer));
    result_ = reinterpret_cast<zephcap::DmaResult*>(static_cast<uintptr_t>(block.result));
    host_ = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(transferRecord->hostAddress));
    count_ = transferRecord->byteCount;
    lockedBoardAddress = block.boardAddress;
    transferRecord->descriptor = kDescriptorChain;
    ++lockId_;
    for (uint64_t& w : result_->words) w = lockId_ * 0x1000 + (&w - result_->words);
    block.transfer = kDescriptorBits;  // the driver's answer replaces the record's address
    std::memcpy(out, &block, sizeof block);
    *returned = sizeof block;
    active_ = true;
    started_ = false;
    bridge[zephcap::kBridgeCommand] = 0;
    ++locks;
    return 0;
  }

  int Unlock(const void* in, size_t inBytes) {
    if (inBytes != sizeof(zephcap::DmaResult) || !active_) return -1;
    zephcap::DmaResult result;
    std::memcpy(&result, in, sizeof result);
    for (size_t i = 0; i < 4; ++i)
      if (result.words[i] != lockId_ * 0x1000 + i) unlockedWithTheLocksResult = false;
    active_ = false;
    ++unlocks;
    return 0;
  }

  // The board and the bridge as time passes.
  void Run() {
    uint32_t status = SimulatedDevice::Read32(registers, zephcap::kRegStatus) & ~zephcap::kStatusFrameReady;
    SimulatedDevice::Write32(registers, zephcap::kRegStatus, status | (frameReady ? zephcap::kStatusFrameReady : 0));
    if (!active_ || started_ || bridge[zephcap::kBridgeCommand] != zephcap::kBridgeStart) return;
    started_ = true;
    modeAtStart = BridgeRegister(zephcap::kBridgeMode);
    descriptorAtStart = BridgeRegister(zephcap::kBridgeDescriptor);
    SimulatedDevice::Write32(bridge, zephcap::kBridgeSaved, 0xDEADBEEF);  // the transfer uses it
    const bool programmed = modeAtStart == (zephcap::kBridgeModeBase | zephcap::kBridgeModeDma) &&
                            descriptorAtStart == (kDescriptorChain | kDescriptorBits);
    const uint64_t offset = lockedBoardAddress - uint64_t{zephcap::kFrameBoardAddress};
    if (transfer == Transfer::NeverEnds || !programmed || lockedBoardAddress < zephcap::kFrameBoardAddress ||
        offset + count_ > zephcap::kFrame32Bytes)
      return;
    std::memcpy(host_, frame + offset, count_);
    bridge[zephcap::kBridgeCommand] |= zephcap::kBridgeDone;
    ++transfersDone;
  }

  size_t RegistersBeyond() const { return registerBytes > 4 ? registerBytes : 4; }
  static std::vector<uint8_t> Beyond(const uint8_t* block, size_t from, size_t room) {
    return from < room ? std::vector<uint8_t>(block + from, block + room) : std::vector<uint8_t>();
  }

  std::vector<uint8_t> outsideRegisters_;
  std::vector<uint8_t> outsideBridge_;
  bool active_ = false;
  bool started_ = false;
  uint64_t lockId_ = 0;
  zephcap::DmaResult* result_ = nullptr;
  uint8_t* host_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace mvtest
