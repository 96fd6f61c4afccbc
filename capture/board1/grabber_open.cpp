// Opening and closing the board, or its test pattern.
#include <cstring>

#include "capturecommon/locked_block.h"
#include "grabber.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

namespace zephcap {

// One state for the whole module, built on first use; every grabber function works through this
// object, and a second GrabberOpen is refused until GrabberClose resets it.
GrabberState& Grabber() {
  static GrabberState state;
  return state;
}

bool WriteGrabBit(bool on) {
  const GrabberState& s = Grabber();
  uint32_t control = 0;
  // When the control register cannot be read, nothing is written and false comes back.
  if (!s.registers.Read32(kRegControl, &control)) return false;
  control = on ? (control | kControlGrab) : (control & ~kControlGrab);
  // The command goes out only after the control write succeeds, so the board is told of a change
  // only once the bit is in place.
  return s.registers.Write32(kRegControl, control) && s.registers.Write32(kRegCommand, kCommandGrabChanged);
}

namespace {
// The registers of the test pattern, in memory, covering every register used.
alignas(8) uint8_t g_testRegisters[kRegistersUsed];
alignas(8) uint8_t g_testBridge[kBridgeUsed];

// The test pattern's registers and bridge are the zeroed arrays above and its frame memory is a
// locked 32-bit frame; with dmaAvailable at -1, a DMA read gives -1.
int32_t OpenTestPattern(GrabberState& s) {
  uint8_t* frame = nullptr;
  HMEMBLOCK testFrame = capture::AllocLocked(kFrame32Bytes, &frame);
  if (testFrame == nullptr) return -4;
  std::memset(g_testRegisters, 0, sizeof g_testRegisters);
  std::memset(g_testBridge, 0, sizeof g_testBridge);
  s.testFrame = testFrame;
  s.registers = {g_testRegisters, sizeof g_testRegisters};
  s.frameMemory = {frame, kFrame32Bytes};
  s.bridge = {g_testBridge, sizeof g_testBridge};
  s.dmaAvailable = -1;
  s.testPattern = true;
  s.registers.Write32(kRegControl, 0);
  s.registers.Write32(kRegCommand, kCommandGrabChanged);
  return 0;
}

int32_t OpenDevice(GrabberState& s, const char* name) {
  HDEVICE device = nullptr;
  // A device that will not open leaves the state untouched and gives -8.
  if (DeviceOpen(name, &device) != 0) return -8;
  OpenAnswer answer{};
  size_t returned = 0;
  // A short answer counts as a failure, and the device is closed again so it is not left open.
  if (DeviceRequest(device, kRequestOpen, nullptr, 0, &answer, sizeof answer, &returned) != 0 ||
      returned != sizeof answer) {
    DeviceClose(device);
    return -4;
  }
  auto mapped = [](uint64_t base, uint64_t bytes) {
    return MappedBlock{reinterpret_cast<volatile uint8_t*>(static_cast<uintptr_t>(base)), static_cast<size_t>(bytes)};
  };
  s.device = device;
  s.registers = mapped(answer.registers, answer.registerBytes);
  s.frameMemory = mapped(answer.frameMemory, answer.frameBytes);
  s.bridge = mapped(answer.bridge, answer.bridgeBytes);
  s.dmaAvailable = answer.dmaAvailable;
  s.testPattern = false;
  // After the open is announced, the grab bit is cleared, so a new session starts with grabbing
  // off.
  s.registers.Write32(kRegCommand, kCommandOpened);
  uint32_t control = 0;
  if (s.registers.Read32(kRegControl, &control)) s.registers.Write32(kRegControl, control & ~kControlGrab);
  return 0;
}
}  // namespace

}  // namespace zephcap

using namespace zephcap;

int32_t GrabberOpen(const char* deviceName) {
  GrabberState& s = Grabber();
  if (s.open) return -10;
  if (deviceName == nullptr) return -8;
  uint8_t* workBits = nullptr;
  HMEMBLOCK work = capture::AllocLocked(kFrame32Bytes, &workBits);
  if (work == nullptr) return -4;
  // Every failure gives back what this call took, so a later open starts clean.
  const int32_t rc =
      std::strcmp(deviceName, kTestPatternKey) == 0 ? OpenTestPattern(s) : OpenDevice(s, deviceName);
  if (rc != 0) {
    MemFree(work);
    return rc;
  }
  s.work = work;
  s.workBits = workBits;
  s.open = true;
  return 0;
}

int32_t GrabberClose() {
  GrabberState& s = Grabber();
  if (!s.open) return -9;
  uint32_t control = 0;
  if (s.registers.Read32(kRegControl, &control)) s.registers.Write32(kRegControl, control & ~kControlGrab);
  if (s.testFrame != nullptr) s.testFrame = MemFree(s.testFrame);
  if (s.device != nullptr) DeviceClose(s.device);
  MemFree(s.work);
  const uint8_t counter = s.counter;  // the pattern goes on where it was
  // Everything else goes back to its defaults, as if never opened; only the counter survives, so
  // after three test frames the next session starts at 3.
  s = GrabberState{};
  s.counter = counter;
  return 0;
}
