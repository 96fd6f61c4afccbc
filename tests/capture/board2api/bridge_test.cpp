// The bridge layer against the simulated driver: finding and opening the
// device, the version check, BAR mappings with their counts, notifications
// and DMA transfers with their status words.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board2_sim.h"
#include "bridge.h"
#include "mvplatform/event.h"
#include "simulated_clock.h"

namespace {

using namespace qel9700;
using mvtest::Board2Sim;

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

// How many requests of a kind reached the driver.
long Requests(const Board2Sim& sim, uint32_t code) {
  const std::vector<uint32_t> codes = sim.device.codes();
  return std::count(codes.begin(), codes.end(), code);
}

class BridgeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (device.tag == kTagOpen) BridgeDeviceClose(&device);
  }
  uint32_t Open(int board) {
    const BridgeDeviceKey key = SearchKey(board);
    return BridgeDeviceOpen(&key, &device);
  }
  BridgeDevice device;
};

TEST_F(BridgeTest, FindsBoardThreeWithItsSearchKey) {
  Board2Sim sim(3);
  ASSERT_EQ(Open(3), kOk);
  // The find went to QEL9700-3 with 60 bytes of 0xFF but the board number.
  std::vector<uint8_t> searchKey(kKeyBytes, 0xFF);
  searchKey[kKeyBoard] = 3;
  ASSERT_EQ(sim.findKeys.size(), 1u);
  EXPECT_EQ(sim.findKeys[0], searchKey);
  const std::vector<uint8_t>& find = sim.device.requests()[0].in;
  EXPECT_EQ(sim.device.requests()[0].code, kRequestFind);
  EXPECT_EQ(Bytes(&find[kBlockArg], 8), (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sim.device.opens(), 2);  // the find's own handle, then the device
  EXPECT_EQ(sim.device.openHandles(), 1);
  // The completed key: the driver's bytes, with the tag, name index 0 and a cleared word at 20.
  std::vector<uint8_t> completed(kKeyBytes, Board2Sim::kDriverKeyByte);
  for (int i = 0; i < 24; ++i) completed[i] = 0xFF;
  completed[0] = 0x58, completed[1] = 0x4C, completed[2] = 0x50, completed[3] = 0x5F;
  completed[kKeyNameIndex] = 0;
  completed[kKeyBoard] = 3;
  for (int i = 20; i < 24; ++i) completed[i] = 0;
  EXPECT_EQ(Bytes(device.key.bytes, kKeyBytes), completed);
  EXPECT_EQ(device.tag, kTagOpen);
  // Every later request of the standard set carries it.
  uint8_t properties[kBarPropertiesBytes];
  ASSERT_EQ(BridgeGetBarProperties(&device, kBoardBar, properties), kOk);
  EXPECT_EQ(sim.lastKeyInRequests, completed);
  EXPECT_EQ(BarSize(properties), Board2Sim::kBoardRoom);
}

TEST_F(BridgeTest, OpenAndCloseRules) {
  EXPECT_EQ(Open(2), kNoDriver);  // no board on this machine
  EXPECT_EQ(device.tag, kTagClosed);
  Board2Sim sim(0);
  EXPECT_EQ(BridgeDeviceOpen(nullptr, &device), kNullPointer);
  EXPECT_EQ(BridgeDeviceClose(nullptr), kNullPointer);
  ASSERT_EQ(Open(0), kOk);
  EXPECT_EQ(Open(0), kBadOpenState);
  EXPECT_EQ(BridgeDeviceClose(&device), kOk);
  EXPECT_EQ(BridgeDeviceClose(&device), kBadOpenState);
  EXPECT_EQ(sim.device.openHandles(), 0);
  // A find the driver refuses, and a device that will not open after it.
  sim.status[kRequestFind] = kFailed;
  EXPECT_EQ(Open(0), kBadOpenState);
  sim.status.erase(kRequestFind);
  sim.device.failing.insert(kRequestFind);
  EXPECT_EQ(Open(0), kBadOpenState);
  EXPECT_EQ(sim.device.openHandles(), 0);
  EXPECT_EQ(device.tag, kTagClosed);
}

TEST_F(BridgeTest, OnlyDriverVersion522Opens) {
  Board2Sim sim(0);
  struct Case {
    uint32_t version;
    bool requestFails;
    uint32_t want;
  } cases[] = {
      {0x050202, false, kOk},         {0x050203, false, kBadVersion}, {0x050102, false, kBadVersion},
      {0x060202, false, kBadVersion}, {0x01050202, false, kOk},  // only the three low bytes count
      {0x050202, true, kBadVersion},  // no answer: no version
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.version << (c.requestFails ? " failing" : ""));
    sim.version = c.version;
    if (c.requestFails) sim.device.failing.insert(kRequestVersion);
    EXPECT_EQ(Open(0), c.want);
    if (c.want == kOk) {
      EXPECT_EQ(sim.device.openHandles(), 1);
      EXPECT_EQ(BridgeDeviceClose(&device), kOk);
    }
    EXPECT_EQ(sim.device.openHandles(), 0);  // the handle is closed again
    EXPECT_EQ(device.tag, kTagClosed);
    sim.device.failing.clear();
  }
}

TEST_F(BridgeTest, ABarMappedTwiceNeedsTwoUnmaps) {
  Board2Sim sim(0);
  ASSERT_EQ(Open(0), kOk);
  uint64_t first = 0, second = 0;
  ASSERT_EQ(BridgeMapBar(&device, kBoardBar, &first), kOk);
  ASSERT_EQ(BridgeMapBar(&device, kBoardBar, &second), kOk);
  EXPECT_EQ(first, reinterpret_cast<uintptr_t>(sim.board));  // a full 64-bit address
  EXPECT_EQ(second, first);
  EXPECT_EQ(sim.maps[kBoardBar], 1);
  uint64_t address = first;
  ASSERT_EQ(BridgeUnmapBar(&device, &address), kOk);
  EXPECT_EQ(address, 0u);
  EXPECT_EQ(Requests(sim, kRequestUnmapBar), 0);  // one user left: no request
  // The driver refuses the unmap: still mapped, and the next unmap tries again.
  sim.status[kRequestUnmapBar] = kFailed;
  address = first;
  EXPECT_EQ(BridgeUnmapBar(&device, &address), kNotMapped);
  EXPECT_EQ(device.bars[kBoardBar], first);
  sim.status.clear();
  ASSERT_EQ(BridgeUnmapBar(&device, &address), kOk);
  EXPECT_EQ(Requests(sim, kRequestUnmapBar), 2);
  EXPECT_EQ(sim.unmappedAddresses, std::vector<uint64_t>{first});
  EXPECT_EQ(device.bars[kBoardBar], 0u);
  address = first;
  EXPECT_EQ(BridgeUnmapBar(&device, &address), kNotMapped);
  address = 0;
  EXPECT_EQ(BridgeUnmapBar(&device, &address), kNotMapped);
  EXPECT_EQ(BridgeMapBar(&device, 6, &address), kBadBar);
  EXPECT_EQ(BridgeMapBar(&device, -1, &address), kBadBar);
  uint8_t properties[kBarPropertiesBytes];
  EXPECT_EQ(BridgeGetBarProperties(&device, 6, properties), kBadBar);
  // A refused map leaves the entry empty.
  sim.status[kRequestMapBar] = kFailed;
  EXPECT_EQ(BridgeMapBar(&device, kBridgeBar, &address), kFailed);
  EXPECT_EQ(device.bars[kBridgeBar], 0u);
  EXPECT_EQ(device.mapCounts[kBridgeBar], 0);
}

TEST_F(BridgeTest, DmaChannelTwoWithATimeOutIsRefusedWithoutARequest) {
  Board2Sim sim(0);
  ASSERT_EQ(Open(0), kOk);
  const size_t before = sim.device.requests().size();
  const TransferDescriptor transfer{0, 0, kBank0, 64, kTransferToHost};
  EXPECT_EQ(BridgeDmaTransfer(&device, 2, transfer, 5000), kBadChannel);
  EXPECT_EQ(sim.device.requests().size(), before);
  // Without a time-out the driver is asked and its status returned.
  sim.status[kRequestDmaTransfer] = 0x2FF;
  EXPECT_EQ(BridgeDmaTransfer(&device, 2, transfer, 0), 0x2FFu);
}

TEST_F(BridgeTest, ADmaTransferWaitsForItsChannelAndCancelsTheNotification) {
  Board2Sim sim(0);
  ASSERT_EQ(Open(0), kOk);
  ASSERT_EQ(BridgeOpenDmaChannel(&device, 0, kDmaChannelDescriptor), kOk);
  EXPECT_EQ(sim.channelDescriptors.back(), (std::vector<uint8_t>{7, 0x40, 0}));
  alignas(8) uint8_t buffer[256] = {};
  const TransferDescriptor read{reinterpret_cast<uintptr_t>(buffer), 0, kBank1 + 64, sizeof buffer, kTransferToHost};
  EXPECT_EQ(BridgeDmaTransfer(&device, 0, read, 5000), kOk);
  EXPECT_EQ(Bytes(buffer, sizeof buffer), Bytes(sim.board + kBank1 + 64, sizeof buffer));
  EXPECT_TRUE(sim.notifications.empty());
  EXPECT_EQ(sim.transfers.back().host, reinterpret_cast<uintptr_t>(buffer));
  // Channel 1 writes; its completion is the other notification.
  for (uint8_t& b : buffer) b = 0x5C;
  const TransferDescriptor write{reinterpret_cast<uintptr_t>(buffer), 0, kBank0, sizeof buffer, 0};
  EXPECT_EQ(BridgeDmaTransfer(&device, 1, write, 5000), kOk);
  EXPECT_EQ(Bytes(sim.board + kBank0, sizeof buffer), std::vector<uint8_t>(sizeof buffer, 0x5C));
  EXPECT_EQ(BridgeCloseDmaChannel(&device, 0), kOk);
  EXPECT_EQ(sim.closedChannels, std::vector<uint32_t>{0});
  // A refused transfer: its status, and nothing left registered.
  sim.status[kRequestDmaTransfer] = kFailed;
  EXPECT_EQ(BridgeDmaTransfer(&device, 0, read, 5000), kFailed);
  EXPECT_TRUE(sim.notifications.empty());
}

TEST_F(BridgeTest, ATransferThatNeverEndsTimesOutOnTheClock) {
  mvtest::SimulatedClock clock;
  Board2Sim sim(0, &clock);
  sim.dma = Board2Sim::Transfer::NeverEnds;
  ASSERT_EQ(Open(0), kOk);
  alignas(8) uint8_t buffer[64];
  const TransferDescriptor read{reinterpret_cast<uintptr_t>(buffer), 0, kBank0, sizeof buffer, kTransferToHost};
  const uint64_t start = clock.NowMsWithoutTick();
  EXPECT_EQ(BridgeDmaTransfer(&device, 0, read, 5000), kTimeout);
  EXPECT_GE(clock.NowMsWithoutTick() - start, 5000u);
  EXPECT_LE(clock.NowMsWithoutTick() - start, 5010u);
  EXPECT_TRUE(sim.notifications.empty());
}

TEST_F(BridgeTest, NotificationRecords) {
  Board2Sim sim(0);
  ASSERT_EQ(Open(0), kOk);
  NotificationRecord record{};
  // Neither waited for nor cancelled before it is registered.
  EXPECT_EQ(BridgeWaitNotification(&device, &record, 0), kFailed);
  EXPECT_EQ(BridgeCancelNotification(&device, &record), kFailed);
  uint8_t done[kNotificationBytes] = {};
  done[kNotificationEvent] = kDmaDone[1];
  ASSERT_EQ(BridgeRegisterNotification(&device, done, &record), kOk);
  EXPECT_EQ(record.tag, kTagOpen);
  ASSERT_NE(record.event, 0u);
  EXPECT_EQ(sim.notifications.at(reinterpret_cast<uintptr_t>(&record)), 1);
  EXPECT_EQ(BridgeWaitNotification(&device, &record, 0), kTimeout);
  EventSet(reinterpret_cast<HEVENT>(static_cast<uintptr_t>(record.event)));
  EXPECT_EQ(BridgeWaitNotification(&device, &record, 0), kOk);
  EXPECT_EQ(BridgeWaitNotification(&device, &record, 0), kTimeout);  // the wait reset it
  const HEVENT event = reinterpret_cast<HEVENT>(static_cast<uintptr_t>(record.event));
  ASSERT_EQ(BridgeCancelNotification(&device, &record), kOk);
  EXPECT_EQ(record.tag, kTagClosed);
  EXPECT_EQ(EventSet(event), -1);  // closed
  EXPECT_TRUE(sim.notifications.empty());
  // A refused registration closes its event again.
  sim.status[kRequestRegisterNotification] = kFailed;
  EXPECT_EQ(BridgeRegisterNotification(&device, done, &record), kFailed);
  EXPECT_EQ(record.tag, kTagClosed);
  EXPECT_EQ(record.event, 0u);
}

TEST_F(BridgeTest, CaptureTransferRequests) {
  Board2Sim sim(0);
  ASSERT_EQ(Open(0), kOk);
  const uint64_t target = 0x7FFF'1234'5678'9ABCull;  // full width
  sim.capture = Board2Sim::Transfer::NeverEnds;
  ASSERT_EQ(StartCaptureTransfer(&device, target, kBank1, 640 * 480 * 4), 0);
  ASSERT_EQ(sim.captures.size(), 1u);
  EXPECT_EQ(sim.captures[0].target, target);
  EXPECT_EQ(sim.captures[0].source, kBank1);
  EXPECT_EQ(sim.captures[0].count, 640u * 480 * 4);
  EXPECT_EQ(sim.captures[0].flags, kTransferToHost);
  EXPECT_EQ(KickCaptureTransfer(&device), 0);
  sim.status[kRequestStartCapture] = kFailed;
  sim.status[kRequestKickCapture] = kFailed;
  EXPECT_EQ(StartCaptureTransfer(&device, target, kBank1, 4), -22);
  EXPECT_EQ(KickCaptureTransfer(&device), -19);
  sim.device.failing = {kRequestStartCapture, kRequestKickCapture};
  EXPECT_EQ(StartCaptureTransfer(&device, target, kBank1, 4), -19);
  EXPECT_EQ(KickCaptureTransfer(&device), -19);
}

}  // namespace
