// The board API through its exports: the argument checks of every entry,
// the test-pattern mode, and the real-board paths against the simulated
// driver.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board2_sim.h"
#include "mvplatform/event.h"
#include "mvplatform/library.h"
#include "mvplatform/memblock.h"
#include "qel9700_protocol.h"
#include "qel9700api.h"
#include "reference_tools.h"
#include "simulated_clock.h"

namespace {

using namespace qel9700;
using mvtest::Board2Sim;
using mvtest::SimulatedClock;

// Every export that takes a board, called with harmless arguments.
struct Entry {
  // Shown in failure messages, so the failing export can be named.
  const char* name;
  // Takes only the board number, so every export can run in one loop.
  std::function<int32_t(int32_t board)> call;
};
// The buffer and out values are static, so the lambdas' pointers stay valid after return. The
// buffer is sized for a 720-wide 32-bit frame, the largest any entry could fill.
std::vector<Entry> BoardEntries() {
  alignas(16) static uint8_t buffer[720 * 480 * 4];
  static void* address;
  static uint32_t value;
  return {
      {"Close", [](int32_t b) { return QEL9700_Close(b); }},
      {"GetWidthPixel", [](int32_t b) { return QEL9700_GetWidthPixel(b); }},
      {"StartCaptureMode2", [](int32_t b) { return QEL9700_StartCaptureMode2(b, 1); }},
      {"StartCapture2", [](int32_t b) { return QEL9700_StartCapture2(b, buffer, 32); }},
      {"WaitForCapture2", [](int32_t b) { return QEL9700_WaitForCapture2(b, 10); }},
      {"ModeEnd", [](int32_t b) { return QEL9700_ModeEnd(b); }},
      {"StartMonitorMode", [](int32_t b) { return QEL9700_StartMonitorMode(b, 0); }},
      {"SetMonitorImage32", [](int32_t b) { return QEL9700_SetMonitorImage32(b, buffer); }},
      {"SetMonitorImage24", [](int32_t b) { return QEL9700_SetMonitorImage24(b, buffer); }},
      {"WaitForMonitor", [](int32_t b) { return QEL9700_WaitForMonitor(b, 0); }},
      {"DMAMemoryRead", [](int32_t b) { return QEL9700_DMAMemoryRead(b, kBank0, 64, buffer); }},
      {"DMAMemoryWrite", [](int32_t b) { return QEL9700_DMAMemoryWrite(b, kBank0, 64, buffer); }},
      {"GetImageMemAddress0", [](int32_t b) { return QEL9700_GetImageMemAddress0(b, &address); }},
      {"GetImageMemAddress1", [](int32_t b) { return QEL9700_GetImageMemAddress1(b, &address); }},
      {"GetBoardTopAddress", [](int32_t b) { return QEL9700_GetBoardTopAddress(b, &address); }},
      {"GetRegisterAddress", [](int32_t b) { return QEL9700_GetRegisterAddress(b, &address); }},
      {"GetPlxRegisterAddress", [](int32_t b) { return QEL9700_GetPlxRegisterAddress(b, &address); }},
      {"ReadReg_DPSW", [](int32_t b) { return QEL9700_ReadReg_DPSW(b, &value); }},
      {"ReadReg_LED", [](int32_t b) { return QEL9700_ReadReg_LED(b, &value); }},
      {"WriteReg_LED", [](int32_t b) { return QEL9700_WriteReg_LED(b, 1); }},
      {"ReadRegister", [](int32_t b) { return QEL9700_ReadRegister(b, 0, &value); }},
      {"WriteRegister", [](int32_t b) { return QEL9700_WriteRegister(b, 0x0C, 1); }},
      {"ADC_Write", [](int32_t b) { return QEL9700_ADC_Write(b, 1, 2); }},
      {"DAC_Write", [](int32_t b) { return QEL9700_DAC_Write(b, 1, 2); }},
      {"Capture2", [](int32_t b) { return QEL9700_Capture2(b, buffer, 32, 1, 10); }},
      // Forwarded to the dialog library, which refuses before any widget.
      {"CaptureDialog2", [](int32_t b) { return QEL9700_CaptureDialog2(b, buffer, 24, 1); }},
  };
}

// TearDown closes every board and resets test-pattern mode to 0, so neither an open board nor a
// mode carries into the next test. Its results are ignored because most boards are not open.
class Board2ApiTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int board = 0; board < kBoards; ++board) {
      QEL9700_Close(board);
      QEL9700_SetDummyMode(board, 0);
    }
  }
  // Opens the board in test-pattern mode of the width.
  static void OpenTestPattern(int board, int width) {
    // The mode has to be set before the open. An open board refuses SetDummyMode with -10.
    ASSERT_EQ(QEL9700_SetDummyMode(board, width), 0);
    ASSERT_EQ(QEL9700_Open(board), 0);
  }
  static uint32_t Reg(int board, uint32_t offset) {
    // A failed read leaves this starting value in place, beside the failed EXPECT.
    uint32_t v = 0xDEADBEEF;
    EXPECT_EQ(QEL9700_ReadRegister(board, offset, &v), 0);
    return v;
  }
};

TEST_F(Board2ApiTest, BoardsOutsideZeroToThreeAreRefusedEverywhere) {
  // The entries give -1 even here, with no board open, so the range check comes before the open
  // check, which gives -9.
  for (int32_t board : {-1, 4, INT_MIN, INT_MAX}) {
    for (const Entry& e : BoardEntries()) EXPECT_EQ(e.call(board), -1) << e.name << " board " << board;
    EXPECT_EQ(QEL9700_SetDummyMode(board, 640), -1) << board;
    EXPECT_EQ(QEL9700_Open(board), -1) << board;
  }
}

// With no simulated device and nothing open, every entry, Close included, gives -9.
TEST_F(Board2ApiTest, ABoardNeverOpenedGivesMinusNine) {
  for (int board = 0; board < kBoards; ++board)
    for (const Entry& e : BoardEntries()) EXPECT_EQ(e.call(board), -9) << e.name << " board " << board;
}

TEST_F(Board2ApiTest, NoBoardOnThisMachine) {
  EXPECT_EQ(QEL9700_GetBoardNum(), 0);
  // No Board2Sim exists here, so each of the four board numbers has no device to open.
  for (int board = 0; board < kBoards; ++board) EXPECT_EQ(QEL9700_Open(board), -8) << board;
  EXPECT_EQ(QEL9700_Close(0), -9);
}

TEST_F(Board2ApiTest, TestPatternModeAndItsWidths) {
  // Only the widths 640 and 720 are accepted; 800 and -640 are refused before any open.
  EXPECT_EQ(QEL9700_SetDummyMode(0, 800), -1);
  EXPECT_EQ(QEL9700_SetDummyMode(0, -640), -1);
  struct Case {
    int width;
    uint32_t caps;
  } cases[] = {{640, 0x0E}, {720, 0x0F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    OpenTestPattern(1, c.width);
    EXPECT_EQ(QEL9700_GetWidthPixel(1), c.width);
    EXPECT_EQ(Reg(1, kRegCapabilities), c.caps);
    EXPECT_EQ(QEL9700_Open(1), -10);
    // On an open board, an invalid width still gives -10, not -1, so the open check is made first.
    EXPECT_EQ(QEL9700_SetDummyMode(1, 800), -10);  // open comes first
    EXPECT_EQ(QEL9700_SetDummyMode(1, 640), -10);
    // Open wrote command 1, control 0 and left the frame interrupt off.
    EXPECT_EQ(Reg(1, kRegCommand), kCommandOpened);
    EXPECT_EQ(Reg(1, kRegControl), 0u);
    EXPECT_EQ(QEL9700_Close(1), 0);
    EXPECT_EQ(QEL9700_Close(1), -9);
    // The close cleared the mode: the next open looks for a board.
    EXPECT_EQ(QEL9700_Open(1), -8);
  }
  OpenTestPattern(0, 640);
  // A board in test-pattern mode is not counted as a board on the machine.
  EXPECT_EQ(QEL9700_GetBoardNum(), 0);
  // Both banks in the test pattern's memory, registers in theirs.
  void *bank0 = nullptr, *bank1 = nullptr, *registers = nullptr, *alias = nullptr, *bridge = nullptr;
  ASSERT_EQ(QEL9700_GetImageMemAddress0(0, &bank0), 0);
  ASSERT_EQ(QEL9700_GetImageMemAddress1(0, &bank1), 0);
  // The two banks lie kBankBytes apart in one block, the same layout as the real board's BAR.
  EXPECT_EQ(static_cast<uint8_t*>(bank1) - static_cast<uint8_t*>(bank0), kBankBytes);
  ASSERT_EQ(QEL9700_GetBoardTopAddress(0, &registers), 0);
  ASSERT_EQ(QEL9700_GetRegisterAddress(0, &alias), 0);
  ASSERT_EQ(QEL9700_GetPlxRegisterAddress(0, &bridge), 0);
  EXPECT_EQ(registers, alias);
  EXPECT_NE(registers, bridge);
  // DMA in test-pattern mode moves nothing.
  alignas(4) uint8_t buffer[64] = {};
  // The call succeeds while its buffer stays as it was.
  EXPECT_EQ(QEL9700_DMAMemoryRead(0, kBank0, sizeof buffer, buffer), 0);
}

TEST_F(Board2ApiTest, NullOutPointersAndBuffersAreRefused) {
  // The board is open, so each -1 comes from the null pointer and not from a closed board.
  OpenTestPattern(0, 640);
  EXPECT_EQ(QEL9700_GetImageMemAddress0(0, nullptr), -1);
  EXPECT_EQ(QEL9700_GetImageMemAddress1(0, nullptr), -1);
  EXPECT_EQ(QEL9700_GetBoardTopAddress(0, nullptr), -1);
  EXPECT_EQ(QEL9700_GetRegisterAddress(0, nullptr), -1);
  EXPECT_EQ(QEL9700_GetPlxRegisterAddress(0, nullptr), -1);
  EXPECT_EQ(QEL9700_ReadReg_DPSW(0, nullptr), -1);
  EXPECT_EQ(QEL9700_ReadReg_LED(0, nullptr), -1);
  EXPECT_EQ(QEL9700_ReadRegister(0, 0, nullptr), -1);
  EXPECT_EQ(QEL9700_StartCapture2(0, nullptr, 24), -1);
  EXPECT_EQ(QEL9700_SetMonitorImage32(0, nullptr), -1);
  EXPECT_EQ(QEL9700_SetMonitorImage24(0, nullptr), -1);
  EXPECT_EQ(QEL9700_CaptureDialog2(0, nullptr, 24, 1), -1);
}

TEST_F(Board2ApiTest, RegistersOnlyInsideTheirBlock) {
  OpenTestPattern(0, 640);
  uint32_t value = 0;
  // Offsets 44 and 47 pass and 48 fails, so the register block of the test pattern is 48 bytes.
  // UINT32_MAX is refused rather than wrapping around.
  EXPECT_EQ(QEL9700_ReadRegister(0, 44, &value), 0);
  EXPECT_EQ(QEL9700_ReadRegister(0, 47, &value), 0);  // rounded down to 44
  EXPECT_EQ(QEL9700_ReadRegister(0, 48, &value), -1);
  EXPECT_EQ(QEL9700_ReadRegister(0, UINT32_MAX, &value), -1);
  EXPECT_EQ(QEL9700_WriteRegister(0, 48, 1), -1);
  EXPECT_EQ(QEL9700_WriteRegister(0, 0x0E, 0x1234), 0);  // the LED register
  ASSERT_EQ(QEL9700_ReadReg_LED(0, &value), 0);
  EXPECT_EQ(value, 0x1234u);
  ASSERT_EQ(QEL9700_WriteReg_LED(0, 7), 0);
  EXPECT_EQ(Reg(0, kRegLed), 7u);
  // Each argument keeps its low byte, with the first becoming the high byte: 0x1AB gives 0xAB and
  // 0x2CD gives 0xCD, so 0xABCD. For the DAC, -1 gives 0xFF, so 0x12FF. Each write leaves its
  // strobe command behind.
  EXPECT_EQ(QEL9700_ADC_Write(0, 0x1AB, 0x2CD), 0);
  EXPECT_EQ(Reg(0, kRegAdc), 0xABCDu);
  EXPECT_EQ(Reg(0, kRegCommand), kCommandAdcStrobe);
  EXPECT_EQ(QEL9700_DAC_Write(0, 0x12, -1), 0);
  EXPECT_EQ(Reg(0, kRegDac), 0x12FFu);
  EXPECT_EQ(Reg(0, kRegCommand), kCommandDacStrobe);
}

// Frames of the test pattern, 32 and 24 bits, both band orders and both
// widths, against numpy's pattern; each frame moves one pixel on.
TEST_F(Board2ApiTest, TestPatternFramesAgainstNumpy) {
  // Boards 2 and 3 keep separate counters. Board 2's frames a, b and c take 0, 1 and 2; c is taken
  // after the reversed bit is set, so its gray band comes first.
  OpenTestPattern(2, 720);
  OpenTestPattern(3, 640);
  const size_t pixels720 = 720 * 480, pixels640 = 640 * 480;
  std::vector<uint32_t> a(pixels720), c(pixels720), d(pixels640);
  // Prefilled with 0xEE, so any byte the packed frame misses shows up in the comparison.
  std::vector<uint8_t> b(pixels720 * 3, 0xEE);
  ASSERT_EQ(QEL9700_StartCaptureMode2(2, 1), 0);  // writes nothing in this mode
  EXPECT_EQ(Reg(2, kRegControl) & kControlReversed, 0u);
  // Capture2 starts and waits in one call, taking one counter step like a start and wait pair.
  ASSERT_EQ(QEL9700_Capture2(2, a.data(), 32, 1, 5000), 0);
  ASSERT_EQ(QEL9700_StartCapture2(2, b.data(), 24), 0);
  ASSERT_EQ(QEL9700_WaitForCapture2(2, 5000), 0);
  ASSERT_EQ(QEL9700_WriteRegister(2, kRegControl, kControlReversed), 0);
  ASSERT_EQ(QEL9700_StartCapture2(2, c.data(), 32), 0);
  ASSERT_EQ(QEL9700_WaitForCapture2(2, 5000), 0);
  // Board 3 has its own counter, from 0 at load.
  ASSERT_EQ(QEL9700_StartCapture2(3, d.data(), 32), 0);
  ASSERT_EQ(QEL9700_WaitForCapture2(3, 5000), 0);
  mvtest::TempDir dir;
  auto write = [&](const char* name, const void* p, size_t n) {
    const auto* bytes = static_cast<const uint8_t*>(p);
    mvtest::WriteBytes(dir.file(name), std::vector<uint8_t>(bytes, bytes + n));
  };
  write("a.bin", a.data(), pixels720 * 4);
  write("b.bin", b.data(), b.size());
  write("c.bin", c.data(), pixels720 * 4);
  write("d.bin", d.data(), pixels640 * 4);
  std::string output;
  const int rc = mvtest::RunPython(R"PY(
import sys
import numpy as np
d = sys.argv[1]
def pattern(counter, width, channels, gray_first):
    v = ((counter + np.arange(width)) % 256).astype(np.uint8)
    frame = np.zeros((480, width, channels), np.uint8)
    bands = [(0,), (1,), (2,), (0, 1, 2)]
    if gray_first:
        bands.reverse()
    for band, lit in enumerate(bands):
        for ch in lit:
            frame[band * 120:(band + 1) * 120, :, ch] = v
    return frame
for name, counter, width, channels, gray_first in (("a", 0, 720, 4, False), ("b", 1, 720, 3, False),
                                                   ("c", 2, 720, 4, True), ("d", 0, 640, 4, False)):
    got = np.fromfile(f"{d}/{name}.bin", np.uint8).reshape(480, width, channels)
    want = pattern(counter, width, channels, gray_first)
    if not np.array_equal(got, want):
        y, x, ch = np.argwhere(got != want)[0]
        print(name, "differs at", y, x, ch, got[y, x, ch], want[y, x, ch])
        sys.exit(1)
)PY",
                                   {dir.path()}, &output);
  // On a mismatch the script prints the first differing pixel and channel, and that text is shown.
  EXPECT_EQ(rc, 0) << output;
}

TEST_F(Board2ApiTest, TestPatternCounterWrapsAndSurvivesAClose) {
  // The pacing waits pass on simulated time.
  SimulatedClock clock;  // 300 frames without 300 frame times
  OpenTestPattern(0, 640);
  std::vector<uint32_t> frame(640 * 480);
  for (int i = 0; i < 300; ++i) {
    if (i == 150) {
      ASSERT_EQ(QEL9700_Close(0), 0);
      OpenTestPattern(0, 640);
    }
    ASSERT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), 0);
    ASSERT_EQ(QEL9700_WaitForCapture2(0, 5000), 0);
    // Frame i has i % 256 in the low byte of its first pixel. Frame 256 wraps to 0, and the close
    // and reopen at 150 do not reset the count.
    ASSERT_EQ(frame[0] & 0xFF, static_cast<uint32_t>(i % 256)) << "frame " << i;
  }
}

TEST_F(Board2ApiTest, StartAndWaitRules) {
  OpenTestPattern(0, 640);
  std::vector<uint32_t> frame(640 * 480 + 1, 0x11111111);
  // Offset 1 for 32 bits and offset 2 for 24 bits both give -20, so either depth needs an address
  // aligned to more than 2 bytes.
  EXPECT_EQ(QEL9700_StartCapture2(0, reinterpret_cast<uint8_t*>(frame.data()) + 1, 32), -20);
  EXPECT_EQ(QEL9700_StartCapture2(0, reinterpret_cast<uint8_t*>(frame.data()) + 2, 24), -20);
  // A depth of 16 is refused with -1 before the null buffer is looked at.
  EXPECT_EQ(QEL9700_StartCapture2(0, frame.data(), 16), -1);
  EXPECT_EQ(QEL9700_StartCapture2(0, nullptr, 16), -1);  // the bit count is checked first
  EXPECT_EQ(QEL9700_Capture2(0, frame.data(), 16, 1, 10), -1);
  // A wait without a start has nothing to fill.
  EXPECT_EQ(QEL9700_WaitForCapture2(0, 10), -4);
  ASSERT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), 0);
  EXPECT_EQ(QEL9700_WaitForCapture2(0, 10), 0);
  // The vector holds one extra pixel, so a write past 640 by 480 pixels would change this value.
  EXPECT_EQ(frame[640 * 480], 0x11111111u);  // nothing past the frame
  frame[0] = 0x77;
  // One wait consumes the start; a second wait gives -4 and leaves the buffer alone.
  EXPECT_EQ(QEL9700_WaitForCapture2(0, 10), -4);  // the start was used up
  EXPECT_EQ(frame[0], 0x77u);
}

// Frames of the test pattern come 32.5 ms after their start, on the clock.
TEST_F(Board2ApiTest, TestPatternFramesArePacedOnThePlatformClock) {
  // Each clock reading moves time by 0.1 ms, so the measured times carry up to about that much
  // extra.
  SimulatedClock clock(100'000);  // 0.1 ms a reading
  OpenTestPattern(0, 640);
  std::vector<uint32_t> frame(640 * 480);
  for (int i = 0; i < 3; ++i) {
    const uint64_t start = clock.NowMsWithoutTick();
    ASSERT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), 0);
    ASSERT_EQ(QEL9700_WaitForCapture2(0, 5000), 0);
    const uint64_t took = clock.NowMsWithoutTick() - start;
    // The 32.5 ms frame time shows as 32 to 34 whole milliseconds.
    EXPECT_GE(took, 32u);
    EXPECT_LE(took, 34u);
  }
  // ModeEnd pauses 50 ms, then stops the mode as on a real board.
  ASSERT_EQ(QEL9700_WriteRegister(0, kRegControl, kControlReversed | kControlFrameInterrupt), 0);
  ASSERT_EQ(QEL9700_WriteReg_LED(0, 5), 0);
  const uint64_t before = clock.NowMsWithoutTick();
  // ModeEnd writes the stop command, clears only the frame interrupt from control (the reversed
  // bit stays), and turns the LED off.
  ASSERT_EQ(QEL9700_ModeEnd(0), 0);
  EXPECT_GE(clock.NowMsWithoutTick() - before, 50u);
  EXPECT_EQ(Reg(0, kRegCommand), kCommandStop);
  EXPECT_EQ(Reg(0, kRegControl), kControlReversed);
  EXPECT_EQ(Reg(0, kRegLed), 0u);
  // Monitor frames of the test pattern: 30 ms each.
  const uint64_t monitor = clock.NowMsWithoutTick();
  EXPECT_EQ(QEL9700_StartMonitorMode(0, 0), 0);
  EXPECT_EQ(QEL9700_SetMonitorImage32(0, frame.data()), 0);
  EXPECT_EQ(QEL9700_WaitForMonitor(0, 0), 0);
  EXPECT_GE(clock.NowMsWithoutTick() - monitor, 30u);
}

// The dialog library is looked for beside this library: a copy of it alone
// in a folder has no dialog to forward to.
TEST_F(Board2ApiTest, WithoutTheDialogLibraryTheDialogIsRefused) {
  mvtest::TempDir dir;
  // MV_BIN_DIR is the build folder. The copy is loaded by path from a folder that holds nothing
  // else.
  std::filesystem::copy_file(MV_BIN_DIR "/libqel9700api.so", dir.file("libqel9700api.so"));
  HLIBRARY copy = LibraryLoad(dir.file("libqel9700api.so").c_str());
  ASSERT_NE(copy, nullptr) << LibraryError();
  auto dialog = reinterpret_cast<int32_t (*)(int32_t, void*, int32_t, int32_t)>(
      LibrarySymbol(copy, "QEL9700_CaptureDialog2"));
  ASSERT_NE(dialog, nullptr);
  uint8_t pixels[4];
  // The copy's export gives -1 because no dialog library sits beside it.
  EXPECT_EQ(dialog(0, pixels, 24, 1), -1);
  LibraryUnload(copy);
}

class Board2DeviceTest : public Board2ApiTest {
 protected:
  SimulatedClock clock;
  // Board number 0, with its Tick driven by the fixture's clock.
  Board2Sim sim{0, &clock};
};

TEST_F(Board2DeviceTest, OpenMapsBothWindowsAndCloseGivesThemBack) {
  struct Case {
    uint32_t caps;
    int width;
  } cases[] = {{0x0E, 640}, {0x0F, 720}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    sim.SetRegister(kRegCapabilities, c.caps);
    ASSERT_EQ(QEL9700_Open(0), 0);
    EXPECT_EQ(QEL9700_Open(0), -10);
    EXPECT_EQ(QEL9700_GetWidthPixel(0), c.width);
    EXPECT_EQ(sim.device.openHandles(), 1);
    EXPECT_EQ(sim.Register(kRegCommand), kCommandOpened);
    EXPECT_EQ(sim.Register(kRegControl), 0u);
    // The open leaves the bridge interrupt register as the sim set it; only a capture sets the
    // board interrupt bit.
    EXPECT_EQ(sim.BridgeRegister(kBridgeInterrupts), 0x0100u);  // the board's interrupt stays off
    EXPECT_NE(sim.frameEvent, 0u);
    void *registers = nullptr, *bridge = nullptr, *bank1 = nullptr;
    ASSERT_EQ(QEL9700_GetBoardTopAddress(0, &registers), 0);
    ASSERT_EQ(QEL9700_GetPlxRegisterAddress(0, &bridge), 0);
    ASSERT_EQ(QEL9700_GetImageMemAddress1(0, &bank1), 0);
    EXPECT_EQ(registers, sim.board);
    EXPECT_EQ(bridge, sim.bridge);
    EXPECT_EQ(bank1, sim.board + kBank1);
    uint32_t dip = 0;
    ASSERT_EQ(QEL9700_ReadReg_DPSW(0, &dip), 0);
    EXPECT_EQ(dip, 0xA5u);
    ASSERT_EQ(QEL9700_Close(0), 0);
    EXPECT_EQ(sim.Register(kRegCommand), kCommandStop);
    EXPECT_EQ(sim.frameEvent, 0u);
    EXPECT_EQ(sim.device.openHandles(), 0);
    EXPECT_EQ(sim.maps[kBridgeBar], sim.unmaps[kBridgeBar]);
    EXPECT_EQ(sim.maps[kBoardBar], sim.unmaps[kBoardBar]);
  }
  // Each open and close round gives back the bridge first, then the board, and does so twice.
  EXPECT_EQ(sim.unmappedAddresses,
            (std::vector<uint64_t>{reinterpret_cast<uintptr_t>(sim.bridge), reinterpret_cast<uintptr_t>(sim.board),
                                   reinterpret_cast<uintptr_t>(sim.bridge), reinterpret_cast<uintptr_t>(sim.board)}));
}

TEST_F(Board2DeviceTest, AFailedOpenReleasesEverything) {
  struct Case {
    const char* name;
    std::function<void(Board2Sim&)> breakIt;
    int want;
  } cases[] = {
      {"driver 5.2.3", [](Board2Sim& s) { s.version = 0x050203; }, -8},
      {"BAR 0 properties", [](Board2Sim& s) { s.device.failing.insert(kRequestBarProperties); }, -2},
      {"BAR 2 not mapped", [](Board2Sim& s) { s.status[kRequestMapBar] = kFailed; }, -2},
      {"no registers mapped", [](Board2Sim& s) { s.barBytes[kBoardBar] = 0x10; }, -2},
      {"frame event refused", [](Board2Sim& s) { s.status[kRequestRegisterFrameEvent] = 5; }, -2},
      {"frame event request fails", [](Board2Sim& s) { s.device.failing.insert(kRequestRegisterFrameEvent); }, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new device for board 1, destroyed at the end of the loop body, so one fault
    // never carries into the next case.
    Board2Sim fresh(1, &clock);
    c.breakIt(fresh);
    EXPECT_EQ(QEL9700_Open(1), c.want);
    EXPECT_EQ(fresh.device.openHandles(), 0);
    EXPECT_EQ(fresh.maps[kBridgeBar], fresh.unmaps[kBridgeBar]);
    EXPECT_EQ(fresh.maps[kBoardBar], fresh.unmaps[kBoardBar]);
    // -9 shows that the failed open left no half-open board.
    EXPECT_EQ(QEL9700_Close(1), -9);
  }
}

TEST_F(Board2DeviceTest, BoardNumbersAndCapabilities) {
  Board2Sim three(3, &clock);
  // Counting looks for the devices without opening either of them.
  EXPECT_EQ(QEL9700_GetBoardNum(), 2);  // boards 0 and 3
  EXPECT_EQ(sim.device.openHandles(), 0);
  EXPECT_EQ(three.device.openHandles(), 0);
  // With capture alone, bank 1, monitor mode and the DAC are refused with -17 while the ADC works.
  // With monitor alone, capture and the ADC are refused.
  sim.SetRegister(kRegCapabilities, kCapCapture);  // one bank, no monitor
  ASSERT_EQ(QEL9700_Open(0), 0);
  void* address = nullptr;
  EXPECT_EQ(QEL9700_GetImageMemAddress1(0, &address), -17);
  // The refusal leaves the out pointer untouched.
  EXPECT_EQ(address, nullptr);
  EXPECT_EQ(QEL9700_StartMonitorMode(0, 0), -17);
  EXPECT_EQ(QEL9700_WaitForMonitor(0, 0), -17);
  EXPECT_EQ(QEL9700_DAC_Write(0, 1, 1), -17);
  EXPECT_EQ(QEL9700_ADC_Write(0, 1, 1), 0);
  ASSERT_EQ(QEL9700_Close(0), 0);
  sim.SetRegister(kRegCapabilities, kCapMonitor);  // no capture
  ASSERT_EQ(QEL9700_Open(0), 0);
  std::vector<uint32_t> frame(640 * 480);
  EXPECT_EQ(QEL9700_StartCaptureMode2(0, 1), -17);
  EXPECT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), -17);
  EXPECT_EQ(QEL9700_ADC_Write(0, 1, 1), -17);
}

// Offsets and sizes from callers reach only what the driver mapped.
TEST_F(Board2DeviceTest, OffsetsOutsideTheMappedBlockAreRefused) {
  // 0x500000 covers the registers and bank 0 only, cutting off part of what bank 0 needs.
  sim.barBytes[kBoardBar] = 0x500000;  // registers and bank 0 only
  ASSERT_EQ(QEL9700_Open(0), 0);
  uint32_t value = 0;
  // 0x4FFFFC plus 4 ends exactly at the mapped size; 0x500000 starts past it.
  EXPECT_EQ(QEL9700_ReadRegister(0, 0x4FFFFC, &value), 0);
  EXPECT_EQ(QEL9700_ReadRegister(0, 0x500000, &value), -1);
  EXPECT_EQ(QEL9700_WriteRegister(0, 0x500000, 1), -1);
  void* address = nullptr;
  EXPECT_EQ(QEL9700_GetImageMemAddress0(0, &address), -2);  // bank 0 is not whole
  std::vector<uint32_t> buffer(64);
  // 0x4FFF00 plus 256 ends exactly at 0x500000, while 260 runs 4 bytes over. An address near the
  // top of 32 bits is refused too.
  EXPECT_EQ(QEL9700_DMAMemoryRead(0, 0x4FFF00, 256, buffer.data()), 0);
  EXPECT_EQ(QEL9700_DMAMemoryRead(0, 0x4FFF00, 260, buffer.data()), -1);
  EXPECT_EQ(QEL9700_DMAMemoryWrite(0, 0xFFFFFF00, 256, buffer.data()), -1);
  // Only the one allowed transfer reached the driver.
  EXPECT_EQ(sim.transfers.size(), 1u);
}

TEST_F(Board2DeviceTest, DmaWithBoardMemory) {
  ASSERT_EQ(QEL9700_Open(0), 0);
  std::vector<uint32_t> buffer(1024);
  ASSERT_EQ(QEL9700_DMAMemoryRead(0, kBank1, 4096, buffer.data()), 0);
  EXPECT_EQ(std::memcmp(buffer.data(), sim.board + kBank1, 4096), 0);
  // The read used channel 0 and the write after it uses channel 1, as openedChannels shows. Each
  // channel is closed after its transfer.
  EXPECT_EQ(sim.openedChannels, std::vector<uint32_t>{0});
  EXPECT_EQ(sim.closedChannels, std::vector<uint32_t>{0});
  EXPECT_EQ(sim.transfers.back().flags, kTransferToHost);
  std::fill(buffer.begin(), buffer.end(), 0x01020304u);
  ASSERT_EQ(QEL9700_DMAMemoryWrite(0, kBank0 + 16, 4096, buffer.data()), 0);
  EXPECT_EQ(std::memcmp(sim.board + kBank0 + 16, buffer.data(), 4096), 0);
  EXPECT_EQ(sim.openedChannels, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(sim.transfers.back().flags, 0u);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data());
  // The host pointer, the board address and the byte count are each checked for alignment on their
  // own, and any of them gives -20.
  EXPECT_EQ(QEL9700_DMAMemoryRead(0, kBank0, 4096, bytes + 2), -20);
  EXPECT_EQ(QEL9700_DMAMemoryRead(0, kBank0 + 2, 4096, bytes), -20);
  EXPECT_EQ(QEL9700_DMAMemoryRead(0, kBank0, 4094, bytes), -20);
  EXPECT_EQ(QEL9700_DMAMemoryRead(0, kBank0, 4096, nullptr), -1);
  sim.status[kRequestOpenDmaChannel] = kFailed;
  // A refused channel gives -4 before any transfer is asked for.
  EXPECT_EQ(QEL9700_DMAMemoryRead(0, kBank0, 4096, bytes), -4);
  sim.status.clear();
  sim.dma = Board2Sim::Transfer::NeverEnds;
  const uint64_t start = clock.NowMsWithoutTick();
  // A transfer that never completes gives -6 once at least 5000 simulated ms have passed, and the
  // notification is taken back afterwards.
  EXPECT_EQ(QEL9700_DMAMemoryWrite(0, kBank0, 4096, bytes), -6);
  EXPECT_GE(clock.NowMsWithoutTick() - start, 5000u);
  EXPECT_TRUE(sim.notifications.empty());
}

// A capture through the board's own path: the bank the status names, the
// driver's transfer into the caller's buffer (or the work buffer, packed).
TEST_F(Board2DeviceTest, ACaptureGivesTheDevicesBytes) {
  ASSERT_EQ(QEL9700_Open(0), 0);
  const size_t frameBytes = 640 * 480 * 4;
  ASSERT_EQ(QEL9700_StartCaptureMode2(0, 1), 0);
  EXPECT_EQ(sim.Register(kRegCommand), kCommandEnterMode);
  EXPECT_EQ(sim.Register(kRegControl), kControlReversed);
  struct Case {
    uint32_t status, bank;
  } cases[] = {{0x02, kBank1}, {0x04, kBank0}, {0x06, kBank1}, {0x00, kBank1}, {0x104, kBank0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    sim.SetRegister(kRegStatus, c.status);
    std::vector<uint32_t> frame(640 * 480);
    ASSERT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), 0);
    // At 32 bits the driver writes straight into the caller's buffer, 640 by 480 by 4 = 1228800
    // bytes.
    EXPECT_EQ(sim.captures.back().target, reinterpret_cast<uintptr_t>(frame.data()));
    EXPECT_EQ(sim.captures.back().source, c.bank);
    EXPECT_EQ(sim.captures.back().count, frameBytes);
    EXPECT_EQ(sim.Register(kRegCommand), kCommandCapture);
    EXPECT_EQ(sim.Register(kRegControl) & kControlFrameInterrupt, kControlFrameInterrupt);
    EXPECT_EQ(sim.BridgeRegister(kBridgeInterrupts) & kBridgeBoardInterrupt, kBridgeBoardInterrupt);
    // The kick copies into the buffer. The wait then hands back the notification and closes
    // channel 0.
    ASSERT_EQ(QEL9700_WaitForCapture2(0, 5000), 0);
    EXPECT_EQ(std::memcmp(frame.data(), sim.board + c.bank, frameBytes), 0);
    EXPECT_TRUE(sim.notifications.empty());
    EXPECT_EQ(sim.closedChannels.back(), 0u);
  }
  // 24 bits: through the work buffer, packed.
  sim.SetRegister(kRegStatus, kStatusBank0Captured);
  // The four extra 0xEE bytes show whether anything is written past the packed frame.
  std::vector<uint8_t> packed(640 * 480 * 3 + 4, 0xEE);
  ASSERT_EQ(QEL9700_Capture2(0, packed.data(), 24, 1, 5000), 0);
  // Pixel i's first three bytes land at 3 * i. The samples cover both ends, the first two pixels
  // and the middle band.
  for (size_t i : {size_t{0}, size_t{1}, size_t{640 * 240 + 7}, size_t{640 * 480 - 1}})
    EXPECT_EQ(std::memcmp(&packed[3 * i], sim.board + kBank0 + 4 * i, 3), 0) << i;
  EXPECT_EQ(packed[640 * 480 * 3], 0xEE);
  EXPECT_EQ(sim.Register(kRegCommand), kCommandStop);  // Capture2 ended the mode
  EXPECT_EQ(sim.Register(kRegControl) & kControlFrameInterrupt, 0u);
}

TEST_F(Board2DeviceTest, CaptureFailures) {
  ASSERT_EQ(QEL9700_Open(0), 0);
  std::vector<uint32_t> frame(640 * 480, 0x5A5A5A5A);
  struct Case {
    const char* name;
    uint32_t code;
    bool requestFails;
    int want;
  } cases[] = {
      {"channel refused", kRequestOpenDmaChannel, false, -4},
      {"notification refused", kRequestRegisterNotification, false, -4},
      {"transfer refused", kRequestStartCapture, false, -22},
      {"transfer request fails", kRequestStartCapture, true, -19},
      {"kick refused", kRequestKickCapture, false, -19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.requestFails) {
      sim.device.failing = {c.code};
    } else {
      sim.status = {{c.code, kFailed}};
    }
    const size_t closed = sim.closedChannels.size();
    EXPECT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), c.want);
    // Each failure closes the channel it opened, drops its notification and leaves no capture
    // pending.
    EXPECT_EQ(sim.closedChannels.size(), closed + 1);  // the channel is closed again
    EXPECT_TRUE(sim.notifications.empty());
    EXPECT_EQ(QEL9700_WaitForCapture2(0, 10), -4);  // nothing started
    sim.device.failing.clear();
    sim.status.clear();
  }
  // No failed start wrote into the caller's frame.
  EXPECT_EQ(frame[0], 0x5A5A5A5Au);
  // A frame that never comes: -6 after the time-out on the clock.
  sim.capture = Board2Sim::Transfer::NeverEnds;
  ASSERT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), 0);
  const uint64_t start = clock.NowMsWithoutTick();
  // Time passes only on the simulated clock, so the 5000 ms wait is measured without real waiting.
  EXPECT_EQ(QEL9700_WaitForCapture2(0, 5000), -6);
  EXPECT_GE(clock.NowMsWithoutTick() - start, 5000u);
  EXPECT_TRUE(sim.notifications.empty());
  // A second start replaces a capture not waited for; one still waiting
  // at close is given back to the driver.
  ASSERT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), 0);
  const size_t closed = sim.closedChannels.size();
  // The replaced capture's channel is closed. Only the new capture's notification remains until
  // the close hands it back.
  ASSERT_EQ(QEL9700_StartCapture2(0, frame.data(), 32), 0);
  EXPECT_EQ(sim.closedChannels.size(), closed + 1);
  EXPECT_EQ(sim.notifications.size(), 1u);
  ASSERT_EQ(QEL9700_Close(0), 0);
  EXPECT_TRUE(sim.notifications.empty());
}

TEST_F(Board2DeviceTest, MonitorMode) {
  ASSERT_EQ(QEL9700_Open(0), 0);
  std::vector<uint32_t> image(640 * 480);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint32_t>(i * 2654435761u);
  // Not running yet: no bank to write to.
  EXPECT_EQ(QEL9700_SetMonitorImage32(0, image.data()), -11);
  EXPECT_TRUE(sim.transfers.empty());
  sim.monitorStarts = false;
  // With the status bit never raised, the start gives up with -11.
  EXPECT_EQ(QEL9700_StartMonitorMode(0, 1), -11);
  sim.monitorStarts = true;
  ASSERT_EQ(QEL9700_StartMonitorMode(0, 0), 0);
  EXPECT_EQ(sim.Register(kRegControl), kControlMonitor);
  ASSERT_EQ(QEL9700_SetMonitorImage32(0, image.data()), 0);
  // With the status as left at start, the image goes to bank 0.
  EXPECT_EQ(std::memcmp(sim.board + kBank0, image.data(), image.size() * 4), 0);
  EXPECT_EQ(QEL9700_SetMonitorImage32(0, reinterpret_cast<uint8_t*>(image.data()) + 1), -20);
  // Shown from bank 1: the 24-bit image goes there, expanded.
  sim.SetRegister(kRegStatus, kStatusMonitorBank1);
  std::vector<uint8_t> rgb(640 * 480 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i % 251);
  ASSERT_EQ(QEL9700_SetMonitorImage24(0, rgb.data()), 0);
  for (size_t i : {size_t{0}, size_t{12345}, size_t{640 * 480 - 1}}) {
    const uint8_t* p = sim.board + kBank1 + 4 * i;
    // Each 3-byte pixel becomes 4 bytes, with 0 as the fourth.
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0}));
  }
  // Monitor frames: the driver signals the frame event.
  ASSERT_EQ(QEL9700_WaitForMonitor(0, 0), 0);
  EXPECT_EQ(sim.frameEventsSignalled, 1);
  // After the frame event, the frame interrupt is turned off again.
  EXPECT_EQ(sim.Register(kRegControl) & kControlFrameInterrupt, 0u);
  sim.monitorFrames = false;
  const uint64_t start = clock.NowMsWithoutTick();
  // A 0 argument still waits at least 5000 ms before giving -6.
  EXPECT_EQ(QEL9700_WaitForMonitor(0, 0), -6);
  EXPECT_GE(clock.NowMsWithoutTick() - start, 5000u);
  // Memory for the expansion runs out.
  MemSetFailHook([](size_t bytes) { return bytes == 640 * 480 * 4 ? 1 : 0; });
  EXPECT_EQ(QEL9700_SetMonitorImage24(0, rgb.data()), -2);
  // The fixture's TearDown does not clear the hook, so it is cleared here.
  MemSetFailHook(nullptr);
}

}  // namespace
