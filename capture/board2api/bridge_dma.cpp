// Notifications (an event the driver signals when a DMA channel is done)
// and DMA transfers through the bridge's channels.
#include "bridge.h"
#include "mvplatform/event.h"

namespace qel9700 {

namespace {
// The record's host address is how the driver names the record, both when it is registered and
// when it is cancelled.
uint64_t AddressOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// The record holds the event's handle as an integer, and this turns it back into a handle.
HEVENT EventOf(const NotificationRecord* record) { return reinterpret_cast<HEVENT>(static_cast<uintptr_t>(record->event)); }
}  // namespace

// The event's handle is put in the record before the request goes out, so the driver finds it
// there. On failure the event is closed and the field cleared. The tag turns open only on success,
// and the wait and the cancel both require that.
uint32_t BridgeRegisterNotification(BridgeDevice* device, const uint8_t* descriptor, NotificationRecord* record) {
  if (device == nullptr || descriptor == nullptr || record == nullptr) return kNullPointer;
  if (!BridgeUsable(device)) return kBadOpenState;
  HEVENT event = EventCreate(1, 0);
  if (event == nullptr) return kNoEvent;
  record->event = reinterpret_cast<uintptr_t>(event);
  IoctlBlock block;
  block.PutBytes(kBlockData, descriptor, kNotificationBytes);
  const uint32_t status = BridgeSend(device, kRequestRegisterNotification, AddressOf(record), block);
  if (status != kOk) {
    EventClose(event);
    record->event = 0;
    return status;
  }
  record->tag = kTagOpen;
  return kOk;
}

uint32_t BridgeWaitNotification(BridgeDevice* device, NotificationRecord* record, uint32_t timeoutMs) {
  if (device == nullptr || record == nullptr) return kNullPointer;
  if (record->tag != kTagOpen) return kFailed;
  // A signalled event is reset, so that the next wait on the same record waits for a new signal.
  switch (EventWait(EventOf(record), timeoutMs)) {
    case MV_WAIT_SIGNALLED:
      EventReset(EventOf(record));
      return kOk;
    case MV_WAIT_TIMEOUT:
      return kTimeout;
    default:
      return kBadHandle;  // an unknown event, or one closed under the wait
  }
}

// The event is closed and the record marked closed only when the driver accepts the cancel;
// otherwise the record stays open.
uint32_t BridgeCancelNotification(BridgeDevice* device, NotificationRecord* record) {
  if (device == nullptr || record == nullptr) return kNullPointer;
  if (record->tag != kTagOpen) return kFailed;
  if (!BridgeUsable(device)) return kBadOpenState;
  IoctlBlock block;
  const uint32_t status = BridgeSend(device, kRequestCancelNotification, AddressOf(record), block);
  if (status == kOk) {
    EventClose(EventOf(record));
    record->event = 0;
    record->tag = kTagClosed;
  }
  return status;
}

uint32_t BridgeOpenDmaChannel(BridgeDevice* device, uint32_t channel, const uint8_t* descriptor) {
  if (device == nullptr || descriptor == nullptr) return kNullPointer;
  if (!BridgeUsable(device)) return kBadOpenState;
  IoctlBlock block;
  // The size comes from kDmaChannelDescriptor, not from the descriptor passed in.
  block.PutBytes(kBlockData, descriptor, sizeof kDmaChannelDescriptor);
  return BridgeSend(device, kRequestOpenDmaChannel, channel, block);
}

// With a time-out, the notification on the channel's done event is registered before the transfer
// is sent, so a fast completion still signals it. Only channels 0 and 1 have an entry in kDmaDone.
// With a time-out of 0, the driver's status is returned at once and no notification is made.
uint32_t BridgeDmaTransfer(BridgeDevice* device, uint32_t channel, const TransferDescriptor& transfer,
                           uint64_t timeoutMs) {
  if (device == nullptr) return kNullPointer;
  if (!BridgeUsable(device)) return kBadOpenState;
  NotificationRecord done{};
  if (timeoutMs != 0) {
    if (channel > 1) return kBadChannel;
    uint8_t descriptor[kNotificationBytes] = {};
    descriptor[kNotificationEvent] = kDmaDone[channel];
    if (uint32_t status = BridgeRegisterNotification(device, descriptor, &done); status != kOk) return status;
  }
  IoctlBlock block;
  // The 64-bit host address goes first, the zero word at +8, and the remaining fields at their
  // TransferDescriptor offsets.
  block.Put64(kBlockData, transfer.host);
  block.Put32(kBlockData + 8, transfer.zero);
  block.Put32(kBlockData + offsetof(TransferDescriptor, boardAddress), transfer.boardAddress);
  block.Put32(kBlockData + offsetof(TransferDescriptor, byteCount), transfer.byteCount);
  block.Put32(kBlockData + offsetof(TransferDescriptor, flags), transfer.flags);
  uint32_t status = BridgeSend(device, kRequestDmaTransfer, channel, block);
  if (timeoutMs == 0) return status;
  if (status == kOk) {
    // The time-out is capped one below MV_WAIT_INFINITE, so a large value never becomes an endless
    // wait.
    const uint32_t waitMs = timeoutMs >= MV_WAIT_INFINITE ? MV_WAIT_INFINITE - 1 : static_cast<uint32_t>(timeoutMs);
    status = BridgeWaitNotification(device, &done, waitMs);
    if (status == kAbandoned) status = kFailed;
  }
  // The notification is cancelled whether or not the transfer or the wait succeeded.
  BridgeCancelNotification(device, &done);
  return status;
}

uint32_t BridgeCloseDmaChannel(BridgeDevice* device, uint32_t channel) {
  if (device == nullptr) return kNullPointer;
  if (!BridgeUsable(device)) return kBadOpenState;
  IoctlBlock block;
  return BridgeSend(device, kRequestCloseDmaChannel, channel, block);  // as the driver answered
}

}  // namespace qel9700
