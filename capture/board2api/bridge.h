// The bridge layer: the lowest level of the board API. It opens the board's
// driver, checks its version, maps the board's two PCI windows (BAR 0, the
// bridge's registers; BAR 2, the board's registers and image memory) and
// runs DMA transfers with a completion event. Every request is one block
// sent to the driver and read back. The layer keeps no state of its own:
// its state is the BridgeDevice that the caller owns. Every function
// returns a status word of qel9700_protocol.h.
#pragma once
#include <cstdint>

#include "mvplatform/device.h"
#include "qel9700_protocol.h"

namespace qel9700 {

struct BridgeDeviceKey {
  uint8_t bytes[kKeyBytes];
};

// A search key: every byte 0xFF but the board number.
BridgeDeviceKey SearchKey(int board);

struct BridgeDevice {
  uint32_t tag = 0;  // kTagOpen while open
  BridgeDeviceKey key{};
  HDEVICE handle = nullptr;
  uint64_t bars[kBars] = {};      // mapped addresses, 0 = not mapped
  uint8_t mapCounts[kBars] = {};  // users of each mapping
};

// Opens the device "/dev/<driver name>-<board>" of the name table's index.
bool BridgeOpenDriver(HDEVICE* handle, int nameIndex, int board);
// One request: the block goes to the driver and comes back with its answer.
bool BridgeIoctl(HDEVICE device, uint32_t code, IoctlBlock& block);
// Whether the device is open.
bool BridgeUsable(const BridgeDevice* device);
// A request of the driver's standard set: the device's key and the 64-bit
// argument go in the block; the driver's status comes back (kFailed when
// the request itself fails).
uint32_t BridgeSend(BridgeDevice* device, uint32_t code, uint64_t argument, IoctlBlock& block);

// Finds the board (the key's board number), opens its device and checks the
// driver's version; a failure leaves the device closed.
uint32_t BridgeDeviceOpen(const BridgeDeviceKey* key, BridgeDevice* device);
uint32_t BridgeDeviceClose(BridgeDevice* device);
// Asks the driver to complete a search key.
uint32_t BridgeDeviceFind(BridgeDeviceKey* key, int board);
uint32_t BridgeGetDriverVersion(BridgeDevice* device, uint8_t* major, uint8_t* minor, uint8_t* revision);

// The BAR's properties (kBarPropertiesBytes); its size at kBarPropertiesSize.
uint32_t BridgeGetBarProperties(BridgeDevice* device, int bar, uint8_t* properties);
// Maps the BAR once and counts its users; a second map returns the same address.
uint32_t BridgeMapBar(BridgeDevice* device, int bar, uint64_t* address);
// One user less of the mapping at *address; the last one unmaps. *address becomes 0.
uint32_t BridgeUnmapBar(BridgeDevice* device, uint64_t* address);

// A new event in the record that the driver signals on the descriptor's event.
uint32_t BridgeRegisterNotification(BridgeDevice* device, const uint8_t* descriptor, NotificationRecord* record);
uint32_t BridgeWaitNotification(BridgeDevice* device, NotificationRecord* record, uint32_t timeoutMs);
uint32_t BridgeCancelNotification(BridgeDevice* device, NotificationRecord* record);

uint32_t BridgeOpenDmaChannel(BridgeDevice* device, uint32_t channel, const uint8_t* descriptor);
// A transfer on the channel; with a time-out (ms, 0 = do not wait) it waits
// for the channel's completion.
uint32_t BridgeDmaTransfer(BridgeDevice* device, uint32_t channel, const TransferDescriptor& transfer,
                           uint64_t timeoutMs);
uint32_t BridgeCloseDmaChannel(BridgeDevice* device, uint32_t channel);

// The board API's capture transfer of byteCount bytes from board memory to
// the host: 0, -22 refused by the driver, -19 a failed request.
int32_t StartCaptureTransfer(BridgeDevice* device, uint64_t target, uint32_t boardAddress, uint32_t byteCount);
// Sets it going: 0 or -19.
int32_t KickCaptureTransfer(BridgeDevice* device);

}  // namespace qel9700
