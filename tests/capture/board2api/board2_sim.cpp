/*
 * Builds the second board's simulated driver. The constructor lays out the bridge and board
 * memory, seeds a few registers and both image banks, and installs one answer per request code
 * through On. On unwraps the fixed-size request block, swaps in any status set in `status`, runs
 * the answer only on success and writes the status word back. The DMA and kick answers copy at
 * once and call Complete, which sets the event kept in each notification record of that channel.
 * Tick, hooked to the simulated clock when one is given, raises the monitor bank bit or signals
 * the frame event from the command and control registers.
 */
#include "board2_sim.h"

#include <string>

#include "mvplatform/event.h"

namespace mvtest {

using namespace qel9700;

// The device name carries the board number, so sims with different numbers can exist side by side
// and each is found as its own board.
Board2Sim::Board2Sim(int boardNumber, SimulatedClock* clock) : device("/dev/qel9700-" + std::to_string(boardNumber)) {
  bridge = device.AddMemory(kBridgeRoom);
  board = device.AddMemory(kBoardRoom);
  SetRegister(kRegCapabilities, kCapSecondBank | kCapCapture | kCapMonitor);
  SetRegister(kRegDipSwitch, 0xA5);
  SetRegister(kRegControl, 0xFFFF0000u);
  SimulatedDevice::Write32(bridge, kBridgeInterrupts, 0x0100);
  // Each bank its own bytes, so that a copy shows where it came from.
  for (size_t i = kBank0; i < kBoardRoom; ++i) board[i] = static_cast<uint8_t>(i * 13 + i / 4093 + (i >= kBank1 ? 0x80 : 0));

  // The sent key is recorded whole, then bytes from 24 up to kKeyBytes are overwritten with
  // kDriverKeyByte; bytes below 24 go back as they came.
  On(kRequestFind, [this](Block& b) {
    findKeys.emplace_back(b.data() + kBlockKey, b.data() + kBlockKey + kKeyBytes);
    for (size_t i = 24; i < kKeyBytes; ++i) b.data()[kBlockKey + i] = kDriverKeyByte;
  });
  On(kRequestVersion, [this](Block& b) { b.Put32(kBlockArg, version); });
  // The bus address grows with the BAR number, e.g. BAR 2 gives 0xF2000000. The size comes from
  // barBytes, or 0 for a number past kBars, so the array is never read out of range.
  On(kRequestBarProperties, [this](Block& b) {
    const uint64_t bar = b.Get64(kBlockArg);
    b.Put64(kBlockData, 0xF0000000u + bar * 0x1000000u);  // the bus address
    b.Put64(kBlockData + kBarPropertiesSize, bar < kBars ? barBytes[bar] : 0);
  });
  // Only in-range BARs are counted. Any BAR other than the bridge or board one maps to a null
  // address, which goes back as 0.
  On(kRequestMapBar, [this](Block& b) {
    const uint64_t bar = b.Get64(kBlockArg);
    if (bar < kBars) ++maps[bar];
    const uint8_t* at = bar == kBridgeBar ? bridge : bar == kBoardBar ? board : nullptr;
    b.Put64(kBlockArg, reinterpret_cast<uintptr_t>(at));
  });
  // The address comes from the second argument. It is kept in order, so tests can check what was
  // given back and in which sequence.
  On(kRequestUnmapBar, [this](Block& b) {
    const uint64_t bar = b.Get64(kBlockArg);
    if (bar < kBars) ++unmaps[bar];
    unmappedAddresses.push_back(b.Get64(kBlockArg2));
  });
  // The channel kept for a record is 1 when the request's event byte equals kDmaDone[1], and 0
  // otherwise. Registering the same record address again replaces the earlier channel.
  On(kRequestRegisterNotification, [this](Block& b) {
    notifications[b.Get64(kBlockArg)] = b.data()[kBlockData + kNotificationEvent] == kDmaDone[1] ? 1 : 0;
  });
  On(kRequestCancelNotification, [this](Block& b) { notifications.erase(b.Get64(kBlockArg)); });
  // Only the first three bytes of the data area are kept as the channel's descriptor.
  On(kRequestOpenDmaChannel, [this](Block& b) {
    openedChannels.push_back(static_cast<uint32_t>(b.Get64(kBlockArg)));
    channelDescriptors.emplace_back(b.data() + kBlockData, b.data() + kBlockData + 3);
  });
  On(kRequestCloseDmaChannel, [this](Block& b) { closedChannels.push_back(static_cast<uint32_t>(b.Get64(kBlockArg))); });
  // The descriptor is recorded before any check, so even a transfer that never ends or lies
  // outside board memory shows up in transfers.
  On(kRequestDmaTransfer, [this](Block& b) {
    TransferDescriptor t;
    t.host = b.Get64(kBlockData);
    t.zero = b.Get32(kBlockData + 8);
    t.boardAddress = b.Get32(kBlockData + 12);
    t.byteCount = b.Get32(kBlockData + 16);
    t.flags = b.Get32(kBlockData + 20);
    transfers.push_back(t);
    // Inside passes when the end is at most kBoardRoom, e.g. 0x7FFF00 plus 0x100 ends exactly at
    // 0x800000. Otherwise nothing is copied and nothing completes.
    if (dma == Transfer::NeverEnds || !Inside(t.boardAddress, t.byteCount)) return;
    auto* host = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(t.host));
    if (t.flags & kTransferToHost) {
      std::memcpy(host, board + t.boardAddress, t.byteCount);
    } else {
      std::memcpy(board + t.boardAddress, host, t.byteCount);
    }
    // The channel to complete is the request's argument.
    Complete(static_cast<int>(b.Get64(kBlockArg)));
  });
  // Recording only: the copy waits for the kick.
  On(kRequestStartCapture, [this](Block& b) {
    captures.push_back({b.Get64(kCaptureTarget), b.Get32(kCaptureSource), b.Get32(kCaptureCount), b.Get32(kCaptureFlags)});
  });
  // The kick is counted even when it copies nothing. It copies from the most recent capture
  // request and always completes channel 0.
  On(kRequestKickCapture, [this](Block&) {
    ++kicks;
    if (captures.empty() || capture == Transfer::NeverEnds) return;
    const CaptureRequest& c = captures.back();
    if (!Inside(c.source, c.count)) return;
    std::memcpy(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(c.target)), board + c.source, c.count);
    Complete(0);
  });
  // Tick signals only while this handle is nonzero, so unregistering stops frame events.
  On(kRequestRegisterFrameEvent, [this](Block& b) { frameEvent = b.Get64(kBlockArg); });
  On(kRequestUnregisterFrameEvent, [this](Block&) { frameEvent = 0; });
  // Tick runs on every tick of the clock; without a clock the board never answers over time.
  if (clock != nullptr) clock->OnTick([this](uint64_t) { Tick(); });
}

void Board2Sim::On(uint32_t code, std::function<void(Block&)> answer) {
  // Frame-event registration is the one request whose success is status 0.
  const uint32_t success = code == kRequestRegisterFrameEvent ? 0 : kOk;
  // The requests below kRequestStartCapture form the standard set. Find records its key separately
  // in findKeys.
  const bool standardSet = code < kRequestStartCapture;
  device.OnRequest(code, [this, code, success, standardSet, answer](const void* in, size_t inBytes, void* out,
                                                                    size_t outBytes, size_t* returned) {
    // A block of any other size fails the call itself with -1 before anything is recorded or
    // answered.
    if (inBytes != Block::kBytes || outBytes != Block::kBytes) return -1;
    Block block;
    std::memcpy(block.data(), in, Block::kBytes);
    if (standardSet && code != kRequestFind)
      lastKeyInRequests.assign(block.data() + kBlockKey, block.data() + kBlockKey + kKeyBytes);
    // An override that differs from success skips the answer. For example, status[kRequestMapBar]
    // = kFailed returns kFailed and leaves maps uncounted.
    auto it = status.find(code);
    const uint32_t answerStatus = it != status.end() ? it->second : success;
    if (answerStatus == success) answer(block);
    // The status is written after the answer, so no answer can set it. The call still returns 0;
    // the failure shows only in the status word.
    block.Put32(kBlockStatus, answerStatus);
    std::memcpy(out, block.data(), Block::kBytes);
    *returned = Block::kBytes;
    return 0;
  });
}

// Each record address is a host pointer. The 8 bytes at offset 16 of the record hold the event
// handle to set, and every record of the channel is signalled.
void Board2Sim::Complete(int channel) {
  for (const auto& [record, ch] : notifications) {
    if (ch != channel) continue;
    uint64_t event = 0;
    std::memcpy(&event, reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(record)) + 16, 8);
    EventSet(reinterpret_cast<HEVENT>(static_cast<uintptr_t>(event)));
  }
}

void Board2Sim::Tick() {
  const uint32_t command = Register(kRegCommand);
  const uint32_t control = Register(kRegControl);
  // The bit is ORed in on every tick while the conditions hold, so repeated ticks leave it
  // unchanged.
  if (command == kCommandEnterMode && (control & kControlMonitor) && monitorStarts)
    SetRegister(kRegStatus, Register(kRegStatus) | kStatusMonitorBank0);
  // The command is cleared before signalling, so one monitor frame request gives exactly one frame
  // event.
  if (command == kCommandMonitorFrame && (control & kControlFrameInterrupt) && monitorFrames && frameEvent != 0) {
    SetRegister(kRegCommand, 0);
    ++frameEventsSignalled;
    EventSet(reinterpret_cast<HEVENT>(static_cast<uintptr_t>(frameEvent)));
  }
}

}  // namespace mvtest
