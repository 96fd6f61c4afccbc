// The second board's driver protocol: its device names, the requests with
// their 160-byte blocks, the layer's status words, and the board's registers.
// Blocks carry full-width addresses and handles, so they hold on a 64-bit
// system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qel9700 {

// Little-endian words in the driver's blocks.
template <typename T>
T LoadLE(const uint8_t* p) {
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(p[i]) << (8 * i);
  return v;
}
template <typename T>
void StoreLE(uint8_t* p, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr int kBoards = 4;  // boards 0..3
constexpr int kLines = 480;

// Device names: prefix, driver name, "-" and the board number.
constexpr char kDevicePrefix[] = "/dev/";
constexpr const char* kDriverNames[] = {"qel9700", "0"};
constexpr int kDriverNameCount = 2;
constexpr uint32_t kDriverVersion = 0x050202;  // 5.2.2: major, minor, revision bytes

// Status words of the layer (the driver writes the first of them).
constexpr uint32_t kOk = 0x200;
constexpr uint32_t kFailed = 0x201;         // a failed wait, or a record not registered
constexpr uint32_t kNullPointer = 0x202;
constexpr uint32_t kNoDriver = 0x204;       // the driver could not be opened for the find
constexpr uint32_t kBadOpenState = 0x206;   // device not open, or already open
constexpr uint32_t kBadVersion = 0x207;
constexpr uint32_t kNotMapped = 0x20B;
constexpr uint32_t kBadBar = 0x20D;
constexpr uint32_t kBadHandle = 0x210;
constexpr uint32_t kNoEvent = 0x213;
constexpr uint32_t kTimeout = 0x214;
constexpr uint32_t kAbandoned = 0x215;
constexpr uint32_t kBadChannel = 0x217;

// Tags of devices and notification records.
constexpr uint32_t kTagOpen = 0x5F504C58;
constexpr uint32_t kTagClosed = 0x564F4944;

// Requests.
constexpr uint32_t kRequestVersion = 0x222000;
constexpr uint32_t kRequestFind = 0x222018;
constexpr uint32_t kRequestBarProperties = 0x22201C;
constexpr uint32_t kRequestMapBar = 0x222020;
constexpr uint32_t kRequestUnmapBar = 0x222024;
constexpr uint32_t kRequestRegisterNotification = 0x2220AC;
constexpr uint32_t kRequestCancelNotification = 0x2220B0;
constexpr uint32_t kRequestOpenDmaChannel = 0x2220C4;
constexpr uint32_t kRequestDmaTransfer = 0x2220CC;
constexpr uint32_t kRequestCloseDmaChannel = 0x2220D0;
constexpr uint32_t kRequestStartCapture = 0x222400;
constexpr uint32_t kRequestKickCapture = 0x222404;
constexpr uint32_t kRequestRegisterFrameEvent = 0x222408;
constexpr uint32_t kRequestUnregisterFrameEvent = 0x22240C;

// Places in the request block.
constexpr size_t kBlockStatus = 0;
constexpr size_t kBlockKey = 4;
constexpr size_t kBlockArg = 64;    // BAR, channel, record address, handle (64-bit)
constexpr size_t kBlockArg2 = 72;   // the mapped address to unmap (64-bit)
constexpr size_t kBlockData = 88;   // BAR properties, descriptors
constexpr size_t kCaptureTarget = 88;  // host address (64-bit)
constexpr size_t kCaptureSource = 100;
constexpr size_t kCaptureCount = 104;
constexpr size_t kCaptureFlags = 112;

// The search key and what the find makes of it.
constexpr size_t kKeyBytes = 60;
constexpr size_t kKeyNameIndex = 17;
constexpr size_t kKeyBoard = 18;
constexpr size_t kKeyFound = 20;  // 32-bit, 0 after the find

// BAR properties, as this driver reports them.
constexpr size_t kBarPropertiesBytes = 32;
constexpr size_t kBarPropertiesSize = 8;  // 64-bit: bytes the BAR maps
constexpr int kBars = 6;
inline uint64_t BarSize(const uint8_t* properties) { return LoadLE<uint64_t>(properties + kBarPropertiesSize); }
constexpr int kBridgeBar = 0;
constexpr int kBoardBar = 2;

// Descriptors.
constexpr size_t kNotificationBytes = 12;
constexpr size_t kNotificationEvent = 4;  // 0x10: DMA channel 0 done, 0x20: channel 1
constexpr uint8_t kDmaDone[2] = {0x10, 0x20};
constexpr uint8_t kDmaChannelDescriptor[3] = {7, 0x40, 0};
constexpr uint32_t kTransferToHost = 0x2;  // flags: board memory to host

// The transfer descriptor of a DMA (24 bytes in the block).
struct TransferDescriptor {
  uint64_t host;
  uint32_t zero;
  uint32_t boardAddress;
  uint32_t byteCount;
  uint32_t flags;
};
static_assert(sizeof(TransferDescriptor) == 24);
static_assert(offsetof(TransferDescriptor, boardAddress) == 12 && offsetof(TransferDescriptor, flags) == 20);

// The record whose address a notification hands to the driver.
struct NotificationRecord {
  uint32_t tag;
  uint32_t reserved0;
  uint64_t reserved1;
  uint64_t event;  // the event the driver signals (HEVENT)
};
static_assert(sizeof(NotificationRecord) == 24 && offsetof(NotificationRecord, event) == 16);

// Board registers (32-bit) at BAR 2.
constexpr size_t kRegStatus = 0x00;
constexpr size_t kRegCommand = 0x04;
constexpr size_t kRegControl = 0x08;
constexpr size_t kRegLed = 0x0C;
constexpr size_t kRegDipSwitch = 0x10;
constexpr size_t kRegCapabilities = 0x14;
constexpr size_t kRegDac = 0x24;
constexpr size_t kRegAdc = 0x28;
constexpr uint32_t kStatusBank1Captured = 0x02;
constexpr uint32_t kStatusBank0Captured = 0x04;
constexpr uint32_t kStatusMonitorBank0 = 0x08;
constexpr uint32_t kStatusMonitorBank1 = 0x10;
constexpr uint32_t kCommandOpened = 1;
constexpr uint32_t kCommandStop = 0x40;
constexpr uint32_t kCommandMode = 6;  // also when the frame interrupt goes on
constexpr uint32_t kCommandEnterMode = 0x20;
constexpr uint32_t kCommandCapture = 8;
constexpr uint32_t kCommandMonitorFrame = 0x10;
constexpr uint32_t kCommandAdcStrobe = 0x100;
constexpr uint32_t kCommandDacStrobe = 0x80;
constexpr uint32_t kControlFrameInterrupt = 0x01;
constexpr uint32_t kControlModeStart = 0x02;  // cleared on every mode start
constexpr uint32_t kControlMonitor = 0x08;
constexpr uint32_t kControlReversed = 0x10;   // the frame is stored last line first
constexpr uint32_t kCap720 = 0x01;
constexpr uint32_t kCapSecondBank = 0x02;
constexpr uint32_t kCapCapture = 0x04;
constexpr uint32_t kCapMonitor = 0x08;
constexpr uint32_t kTestCaps640 = 0x0E;
constexpr uint32_t kTestCaps720 = 0x0F;

// The bridge's interrupt control at BAR 0: the board's interrupt.
constexpr size_t kBridgeInterrupts = 0x68;
constexpr uint32_t kBridgeBoardInterrupt = 0x800;

// Board memory: two image banks.
constexpr uint32_t kBank0 = 0x400000;
constexpr uint32_t kBank1 = 0x600000;
constexpr uint32_t kBankBytes = 0x200000;

// The test pattern's stand-ins for the register windows and the banks.
constexpr size_t kTestRegisterBytes = 48;
constexpr size_t kTestBridgeBytes = 172;
constexpr size_t kTestMemoryBytes = 0x400000;

// Times.
constexpr uint32_t kDmaTimeoutMs = 5000;
constexpr uint32_t kMonitorTimeoutMs = 5000;
constexpr uint32_t kModeEndPauseMs = 50;
constexpr int kMonitorStartReads = 30;
constexpr uint32_t kTestMonitorFrameMs = 30;
constexpr uint64_t kTestFrameNs = 32'500'000;  // frames at least this far apart
constexpr uint64_t kTestSleepingNs = 28'000'000;  // sleeping, not yielding, until then

// One request block, little-endian, the same block going in and coming back.
class IoctlBlock {
 public:
  static constexpr size_t kBytes = 160;

  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
  uint32_t Status() const { return Get32(kBlockStatus); }

  void Put32(size_t at, uint32_t v) { StoreLE(bytes_ + at, v); }
  void Put64(size_t at, uint64_t v) { StoreLE(bytes_ + at, v); }
  uint32_t Get32(size_t at) const { return LoadLE<uint32_t>(bytes_ + at); }
  uint64_t Get64(size_t at) const { return LoadLE<uint64_t>(bytes_ + at); }
  void PutBytes(size_t at, const void* from, size_t n) { std::memcpy(bytes_ + at, from, n); }
  void GetBytes(size_t at, void* to, size_t n) const { std::memcpy(to, bytes_ + at, n); }

 private:
  uint8_t bytes_[kBytes] = {};
};

}  // namespace qel9700
