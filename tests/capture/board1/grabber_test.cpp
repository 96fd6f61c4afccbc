// The device access: the test pattern, the open and close rules, and the
// board's path through a simulated device, DMA included.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board1_sim.h"
#include "grabber.h"
#include "mvplatform/memblock.h"
#include "reference_tools.h"
#include "simulated_clock.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

namespace {

using namespace zephcap;
using mvtest::Board1Sim;
using mvtest::SimulatedClock;

// Closes whatever a test left open.
class GrabberTest : public ::testing::Test {
 protected:
  void TearDown() override {
    GrabberClose();
    MemSetFailHook(nullptr);
  }
};

// Fails the n-th allocation (1-based) of `bytes` from now on.
struct FailNthAllocation {
  static inline size_t bytes = 0;
  static inline int countdown = 0;
  FailNthAllocation(size_t size, int n) {
    bytes = size;
    countdown = n;
    MemSetFailHook([](size_t asked) { return asked == bytes && --countdown == 0 ? 1 : 0; });
  }
  ~FailNthAllocation() { MemSetFailHook(nullptr); }
};

TEST_F(GrabberTest, OpenCloseRules) {
  ASSERT_EQ(GrabberOpen(kTestPatternKey), 0);
  EXPECT_EQ(GrabberOpen(kTestPatternKey), -10);
  EXPECT_EQ(GrabberOpen(kDevicePath), -10);
  EXPECT_EQ(GrabberClose(), 0);
  EXPECT_EQ(GrabberClose(), -9);
  // No device at the board's path on this machine.
  EXPECT_EQ(GrabberOpen(kDevicePath), -8);
  EXPECT_EQ(GrabberOpen(nullptr), -8);
  EXPECT_EQ(GrabberClose(), -9);
}

TEST_F(GrabberTest, NullBuffersAndClosedDevice) {
  std::vector<uint8_t> frame(kFrame32Bytes);
  uint32_t status = 0;
  // A null buffer is refused before anything else.
  EXPECT_EQ(GrabberGetStatus(nullptr), -1);
  EXPECT_EQ(GrabberReadFrame32(nullptr), -1);
  EXPECT_EQ(GrabberReadFrame24(nullptr), -1);
  EXPECT_EQ(GrabberGetStatus(&status), -9);
  EXPECT_EQ(GrabberSetCommand(6), -9);
  EXPECT_EQ(GrabberSetGrab(1), -9);
  EXPECT_EQ(GrabberReadFrame32(frame.data()), -9);
  EXPECT_EQ(GrabberReadFrame24(frame.data()), -9);
  ASSERT_EQ(GrabberOpen(kTestPatternKey), 0);
  EXPECT_EQ(GrabberGetStatus(nullptr), -1);
  EXPECT_EQ(GrabberReadFrame32(nullptr), -1);
  EXPECT_EQ(GrabberReadFrame24(nullptr), -1);
  EXPECT_EQ(GrabberGetStatus(&status), 0);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(GrabberSetGrab(1), 0);
  EXPECT_EQ(GrabberSetCommand(6), 0);
}

// Frames in the order 32, 24, 32 bits against numpy's pattern: the counter
// of the first is read from its first pixel, each next frame moves one on.
TEST_F(GrabberTest, TestPatternAgainstNumpy) {
  ASSERT_EQ(GrabberOpen(kTestPatternKey), 0);
  std::vector<uint8_t> f32a(kFrame32Bytes, 0xEE), f24(kFrame24Bytes, 0xEE), f32b(kFrame32Bytes, 0xEE);
  ASSERT_EQ(GrabberReadFrame32(f32a.data()), 0);
  ASSERT_EQ(GrabberReadFrame24(f24.data()), 0);
  ASSERT_EQ(GrabberReadFrame32(f32b.data()), 0);
  const int counter = f32a[0];  // row 0 is blue with v = counter at x = 0
  mvtest::TempDir dir;
  mvtest::WriteBytes(dir.file("a.bin"), f32a);
  mvtest::WriteBytes(dir.file("b.bin"), f24);
  mvtest::WriteBytes(dir.file("c.bin"), f32b);
  std::string output;
  const int rc = mvtest::RunPython(R"PY(
import sys
import numpy as np
d, c = sys.argv[1], int(sys.argv[2])
def pattern(counter, channels):
    v = ((counter + np.arange(640)) % 256).astype(np.uint8)
    frame = np.zeros((480, 640, channels), np.uint8)
    for band, lit in enumerate([(0,), (1,), (2,), (0, 1, 2)]):
        for ch in lit:
            frame[band * 120:(band + 1) * 120, :, ch] = v
    return frame
for name, counter, channels in (("a", c, 4), ("b", c + 1, 3), ("c", c + 2, 4)):
    got = np.fromfile(f"{d}/{name}.bin", np.uint8).reshape(480, 640, channels)
    want = pattern(counter, channels)
    if not np.array_equal(got, want):
        y, x, ch = np.argwhere(got != want)[0]
        print(name, "differs at", y, x, ch, got[y, x, ch], want[y, x, ch])
        sys.exit(1)
)PY",
                                   {dir.path(), std::to_string(counter)}, &output);
  EXPECT_EQ(rc, 0) << output;
}

TEST_F(GrabberTest, TestPatternCounterWrapsAndSurvivesAReopen) {
  ASSERT_EQ(GrabberOpen(kTestPatternKey), 0);
  std::vector<uint8_t> frame(kFrame24Bytes);
  ASSERT_EQ(GrabberReadFrame24(frame.data()), 0);
  int previous = frame[0];
  for (int i = 0; i < 300; ++i) {
    if (i == 150) {  // the pattern goes on where it was after a close
      ASSERT_EQ(GrabberClose(), 0);
      ASSERT_EQ(GrabberOpen(kTestPatternKey), 0);
    }
    ASSERT_EQ(GrabberReadFrame24(frame.data()), 0);
    ASSERT_EQ(frame[0], (previous + 1) % 256) << "frame " << i;
    previous = frame[0];
  }
}

TEST_F(GrabberTest, FailedOpensReleaseWhatTheyTook) {
  {
    // The work buffer.
    FailNthAllocation fail(kFrame32Bytes, 1);
    EXPECT_EQ(GrabberOpen(kTestPatternKey), -4);
  }
  {
    // The test pattern's frame memory, after the work buffer was taken.
    FailNthAllocation fail(kFrame32Bytes, 2);
    EXPECT_EQ(GrabberOpen(kTestPatternKey), -4);
  }
  // Nothing is left open: a later open works (and the leak checker sees the rest).
  EXPECT_EQ(GrabberOpen(kTestPatternKey), 0);
  EXPECT_EQ(GrabberClose(), 0);
}

class GrabberDeviceTest : public GrabberTest {
 protected:
  SimulatedClock clock;
  Board1Sim board{clock};
};

TEST_F(GrabberDeviceTest, OpenTakesTheDriversMappings) {
  ASSERT_EQ(GrabberOpen(kDevicePath), 0);
  EXPECT_EQ(board.device.codes(), std::vector<uint32_t>{kRequestOpen});
  EXPECT_EQ(board.device.openHandles(), 1);
  EXPECT_EQ(board.Register(kRegCommand), kCommandOpened);
  EXPECT_EQ(board.Register(kRegControl), 0xFEu);  // grab bit cleared, the rest kept
  mvtest::SimulatedDevice::Write32(board.registers, kRegStatus, 0xFFFF);
  uint32_t status = 0;
  ASSERT_EQ(GrabberGetStatus(&status), 0);
  EXPECT_EQ(status, 3u);  // bits 0 and 1 only
  ASSERT_EQ(GrabberSetGrab(1), 0);
  EXPECT_EQ(board.Register(kRegControl), 0xFFu);
  EXPECT_EQ(board.Register(kRegCommand), kCommandGrabChanged);
  ASSERT_EQ(GrabberSetCommand(kCommandNextFrame), 0);
  EXPECT_EQ(board.Register(kRegCommand), kCommandNextFrame);
  ASSERT_EQ(GrabberClose(), 0);
  EXPECT_EQ(board.Register(kRegControl), 0xFEu);
  EXPECT_EQ(board.device.openHandles(), 0);
  EXPECT_TRUE(board.OutsideUntouched());
}

TEST_F(GrabberDeviceTest, AFrameThroughTheDma) {
  ASSERT_EQ(GrabberOpen(kDevicePath), 0);
  std::vector<uint8_t> frame(kFrame32Bytes);
  ASSERT_EQ(GrabberReadFrame32(frame.data()), 0);
  EXPECT_EQ(std::memcmp(frame.data(), board.frame, kFrame32Bytes), 0);
  EXPECT_EQ(board.lockedBoardAddress, kFrameBoardAddress);
  EXPECT_EQ(board.modeAtStart, kBridgeModeBase | kBridgeModeDma);
  EXPECT_EQ(board.descriptorAtStart, Board1Sim::kDescriptorChain | Board1Sim::kDescriptorBits);
  EXPECT_EQ(board.BridgeRegister(kBridgeSaved), Board1Sim::kSavedValue);  // restored
  EXPECT_EQ(board.locks, 1);
  EXPECT_EQ(board.unlocks, 1);
  EXPECT_TRUE(board.unlockedWithTheLocksResult);

  // The 24-bit read packs what the DMA brought.
  std::vector<uint8_t> packed(kFrame24Bytes), want(kFrame24Bytes);
  ASSERT_EQ(GrabberReadFrame24(packed.data()), 0);
  for (size_t i = 0; i < size_t{kFrameWidth} * kFrameHeight; ++i) std::memcpy(&want[3 * i], board.frame + 4 * i, 3);
  EXPECT_EQ(packed, want);
  EXPECT_EQ(board.unlocks, 2);
  EXPECT_EQ((board.device.codes() == std::vector<uint32_t>{kRequestOpen, kRequestLockDma, kRequestUnlockDma,
                                                         kRequestLockDma, kRequestUnlockDma}),
            true);
  EXPECT_TRUE(board.OutsideUntouched());
}

TEST_F(GrabberDeviceTest, ATransferThatNeverEndsTimesOutOnTheClock) {
  board.transfer = Board1Sim::Transfer::NeverEnds;
  ASSERT_EQ(GrabberOpen(kDevicePath), 0);
  std::vector<uint8_t> frame(kFrame24Bytes, 0x3C);
  const uint64_t start = clock.NowMsWithoutTick();
  EXPECT_EQ(GrabberDmaRead(kFrameBoardAddress, static_cast<uint32_t>(kFrame32Bytes), Grabber().workBits), -4);
  const uint64_t waited = clock.NowMsWithoutTick() - start;
  EXPECT_GT(waited, kDmaTimeoutMs);
  EXPECT_LE(waited, kDmaTimeoutMs + 3);
  EXPECT_EQ(board.BridgeRegister(kBridgeSaved), Board1Sim::kSavedValue);
  EXPECT_EQ(board.unlocks, 1);
  EXPECT_TRUE(board.unlockedWithTheLocksResult);
  // A frame read fails with -1 and leaves the caller's buffer alone.
  EXPECT_EQ(GrabberReadFrame24(frame.data()), -1);
  EXPECT_EQ(frame, std::vector<uint8_t>(kFrame24Bytes, 0x3C));
  EXPECT_EQ(board.locks, 2);
  EXPECT_EQ(board.unlocks, 2);
  EXPECT_EQ(board.transfersDone, 0);
}

TEST_F(GrabberDeviceTest, NoDmaFailsEveryRead) {
  board.dmaAvailable = -1;
  ASSERT_EQ(GrabberOpen(kDevicePath), 0);
  std::vector<uint8_t> frame(kFrame32Bytes);
  EXPECT_EQ(GrabberReadFrame32(frame.data()), -1);
  EXPECT_EQ(GrabberReadFrame24(frame.data()), -1);
  EXPECT_EQ(GrabberDmaRead(kFrameBoardAddress, 16, frame.data()), -1);
  EXPECT_EQ(board.locks, 0);
}

TEST_F(GrabberDeviceTest, AFailingOpenRequestReleasesEverything) {
  board.device.failing.insert(kRequestOpen);
  EXPECT_EQ(GrabberOpen(kDevicePath), -4);
  EXPECT_EQ(board.device.openHandles(), 0);
  board.device.openResult = MV_DEVICE_FAILED;
  EXPECT_EQ(GrabberOpen(kDevicePath), -8);
  board.device.openResult = 0;
  board.device.failing.clear();
  ASSERT_EQ(GrabberOpen(kDevicePath), 0);
  EXPECT_EQ(board.device.openHandles(), 1);
  {
    // Out of memory for the work buffer: the device is not even opened.
    ASSERT_EQ(GrabberClose(), 0);
    FailNthAllocation fail(kFrame32Bytes, 1);
    EXPECT_EQ(GrabberOpen(kDevicePath), -4);
    EXPECT_EQ(board.device.opens(), 2);
  }
}

// Blocks the driver maps shorter than the registers need: what lies outside
// is neither read nor written, and the calls that need it fail.
TEST_F(GrabberDeviceTest, RegistersOutsideTheMappedBlocksAreNeverTouched) {
  board.registerBytes = 4;  // the status register only
  board.bridgeBytes = 0x80;  // without the descriptor and command registers
  ASSERT_EQ(GrabberOpen(kDevicePath), 0);
  uint32_t status = 0;
  EXPECT_EQ(GrabberGetStatus(&status), 0);
  EXPECT_EQ(GrabberSetCommand(6), -4);
  EXPECT_EQ(GrabberSetGrab(1), -4);
  std::vector<uint8_t> frame(kFrame32Bytes);
  EXPECT_EQ(GrabberReadFrame32(frame.data()), -1);
  EXPECT_EQ(board.locks, 0);
  EXPECT_EQ(GrabberClose(), 0);
  EXPECT_TRUE(board.OutsideUntouched());

  board.registerBytes = 0;  // no registers at all
  ASSERT_EQ(GrabberOpen(kDevicePath), 0);
  EXPECT_EQ(GrabberGetStatus(&status), -4);
  EXPECT_EQ(GrabberClose(), 0);
  EXPECT_TRUE(board.OutsideUntouched());
}

}  // namespace
