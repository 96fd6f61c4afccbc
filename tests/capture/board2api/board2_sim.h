// The second board simulated behind its device name "/dev/qel9700-<n>": its
// driver answers the find, version, BAR, notification, DMA and capture
// requests; the bridge's registers (BAR 0) and the board's registers and
// image memory (BAR 2) live in the device's memory. DMA transfers and
// capture transfers copy at once and signal the completion that was
// registered for their channel, unless told never to end. With a simulated
// clock the board also answers as time passes: monitor mode starts and
// monitor frames come.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "qel9700_protocol.h"
#include "simulated_clock.h"
#include "simulated_device.h"

namespace mvtest {

class Board2Sim {
 public:
  enum class Transfer { Completes, NeverEnds };
  static constexpr size_t kBridgeRoom = 0x100;
  static constexpr size_t kBoardRoom = 0x800000;  // registers, then the two banks

  explicit Board2Sim(int board = 0, SimulatedClock* clock = nullptr);

  // What the driver reports and does.
  uint32_t version = qel9700::kDriverVersion;
  uint64_t barBytes[qel9700::kBars] = {kBridgeRoom, 0, kBoardRoom, 0, 0, 0};
  std::map<uint32_t, uint32_t> status;  // a code's status word in place of success
  Transfer dma = Transfer::Completes;
  Transfer capture = Transfer::Completes;
  bool monitorStarts = true;  // status bit 3 comes once monitor mode is entered
  bool monitorFrames = true;  // the frame event comes after a monitor frame request

  // What happened.
  int maps[qel9700::kBars] = {};
  int unmaps[qel9700::kBars] = {};
  std::vector<uint64_t> unmappedAddresses;
  std::vector<std::vector<uint8_t>> findKeys;  // the keys of the find requests
  std::vector<uint32_t> openedChannels, closedChannels;
  std::vector<std::vector<uint8_t>> channelDescriptors;
  std::vector<qel9700::TransferDescriptor> transfers;
  struct CaptureRequest {
    uint64_t target;
    uint32_t source, count, flags;
  };
  std::vector<CaptureRequest> captures;
  int kicks = 0;
  uint64_t frameEvent = 0;  // the handle the driver was given, 0 after unregistering
  int frameEventsSignalled = 0;
  // Notifications the driver holds: record address -> channel.
  std::map<uint64_t, int> notifications;
  std::vector<uint8_t> lastKeyInRequests;  // the key of the last request of the standard set

  // The bytes of the completed key (as the driver returns it, before the layer's own changes).
  static constexpr uint8_t kDriverKeyByte = 0x3C;

  uint32_t Register(size_t offset) const { return SimulatedDevice::Read32(board, offset); }
  void SetRegister(size_t offset, uint32_t v) { SimulatedDevice::Write32(board, offset, v); }
  uint32_t BridgeRegister(size_t offset) const { return SimulatedDevice::Read32(bridge, offset); }

  SimulatedDevice device;
  uint8_t* bridge;  // BAR 0
  uint8_t* board;   // BAR 2

 private:
  using Block = qel9700::IoctlBlock;
  void On(uint32_t code, std::function<void(Block&)> answer);
  void Complete(int channel);
  void Tick();
  bool Inside(uint64_t boardAddress, uint64_t bytes) const { return boardAddress + bytes <= kBoardRoom; }
};

}  // namespace mvtest
