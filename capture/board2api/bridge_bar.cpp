// The board's PCI windows: their properties, mapping and unmapping. A BAR
// is mapped once and counted; the last unmap gives it back to the driver.
#include "bridge.h"

namespace qel9700 {

uint32_t BridgeGetBarProperties(BridgeDevice* device, int bar, uint8_t* properties) {
  if (device == nullptr || properties == nullptr) return kNullPointer;
  if (!BridgeUsable(device)) return kBadOpenState;
  if (bar < 0 || bar >= kBars) return kBadBar;
  IoctlBlock block;
  const uint32_t status = BridgeSend(device, kRequestBarProperties, bar, block);
  if (status == kOk) block.GetBytes(kBlockData, properties, kBarPropertiesBytes);
  return status;
}

uint32_t BridgeMapBar(BridgeDevice* device, int bar, uint64_t* address) {
  if (device == nullptr || address == nullptr) return kNullPointer;
  if (!BridgeUsable(device)) return kBadOpenState;
  if (bar < 0 || bar >= kBars) return kBadBar;
  if (device->bars[bar] != 0) {
    // The count must not wrap, or a later unmap would pull the window from under a user.
    if (device->mapCounts[bar] == UINT8_MAX) return kFailed;
    ++device->mapCounts[bar];
    *address = device->bars[bar];
    return kOk;
  }
  IoctlBlock block;
  const uint32_t status = BridgeSend(device, kRequestMapBar, bar, block);
  if (status != kOk || block.Get64(kBlockArg) == 0) {
    device->bars[bar] = 0;
    device->mapCounts[bar] = 0;
    return status != kOk ? status : kFailed;
  }
  device->bars[bar] = block.Get64(kBlockArg);
  device->mapCounts[bar] = 1;
  *address = device->bars[bar];
  return kOk;
}

uint32_t BridgeUnmapBar(BridgeDevice* device, uint64_t* address) {
  if (device == nullptr || address == nullptr) return kNullPointer;
  if (!BridgeUsable(device)) return kBadOpenState;
  int bar = 0;
  while (bar < kBars && (*address == 0 || device->bars[bar] != *address)) ++bar;
  if (bar == kBars) return kNotMapped;
  if (--device->mapCounts[bar] == 0) {
    IoctlBlock block;
    block.Put64(kBlockArg2, *address);
    if (BridgeSend(device, kRequestUnmapBar, bar, block) != kOk) {
      device->mapCounts[bar] = 1;  // still mapped: a later unmap tries again
      return kNotMapped;
    }
    device->bars[bar] = 0;
  }
  *address = 0;
  return kOk;
}

}  // namespace qel9700
