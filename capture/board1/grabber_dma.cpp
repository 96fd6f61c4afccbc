// One frame from board memory by the bridge's scatter-gather DMA: the driver
// locks the host buffer and builds the descriptor chain, the bridge moves
// the bytes, and its command byte reports the end, which is polled.
#include "grabber.h"
#include "mvplatform/clock.h"
#include "zephcap_protocol.h"

namespace zephcap {

namespace {
bool BridgeCoversTheTransfer(const MappedBlock& bridge) {
  return bridge.Covers(kBridgeSaved, 4) && bridge.Covers(kBridgeMode, 4) && bridge.Covers(kBridgeDescriptor, 4) &&
         bridge.Covers(kBridgeCommand, 1);
}

// Polls the command byte without pausing until the bridge reports the end.
bool WaitForTheEnd(const MappedBlock& bridge) {
  const uint64_t start = ClockNowMs();
  for (;;) {
    uint8_t command = 0;
    bridge.Read8(kBridgeCommand, &command);
    if (command & kBridgeDone) return true;
    if (ClockNowMs() - start > kDmaTimeoutMs) return false;
  }
}
}  // namespace

int32_t GrabberDmaRead(uint32_t boardAddress, uint32_t byteCount, void* buffer) {
  const GrabberState& s = Grabber();
  if (s.dmaAvailable == -1) return -1;
  if (buffer == nullptr || s.device == nullptr || !BridgeCoversTheTransfer(s.bridge)) return -4;

  DmaTransfer transfer{};
  transfer.hostAddress = reinterpret_cast<uintptr_t>(buffer);
  transfer.byteCount = byteCount;
  DmaResult result{};
  DmaLockBlock block{boardAddress, kDmaLockMode, reinterpret_cast<uintptr_t>(&transfer),
                     reinterpret_cast<uintptr_t>(&result)};
  if (DeviceRequest(s.device, kRequestLockDma, &block, sizeof block, &block, sizeof block, nullptr) != 0) return -4;

  uint32_t saved = 0;
  s.bridge.Read32(kBridgeSaved, &saved);
  s.bridge.Write32(kBridgeMode, kBridgeModeBase);
  uint32_t mode = 0;
  s.bridge.Read32(kBridgeMode, &mode);
  s.bridge.Write32(kBridgeMode, mode | kBridgeModeDma);
  s.bridge.Write32(kBridgeDescriptor, transfer.descriptor | static_cast<uint32_t>(block.transfer));
  s.bridge.Write8(kBridgeCommand, kBridgeStart);
  const bool ended = WaitForTheEnd(s.bridge);

  // Also after a time-out: the bridge gets its register back and the buffer is unlocked.
  s.bridge.Write32(kBridgeSaved, saved);
  DeviceRequest(s.device, kRequestUnlockDma, &result, sizeof result, nullptr, 0, nullptr);
  return ended ? static_cast<int32_t>(byteCount) : -4;
}

}  // namespace zephcap
