// The board API's own capture transfer: requests sent straight on the
// device handle, outside the driver's standard set (no key in the block).
#include "bridge.h"

namespace qel9700 {

int32_t StartCaptureTransfer(BridgeDevice* device, uint64_t target, uint32_t boardAddress, uint32_t byteCount) {
  if (device == nullptr) return -19;
  IoctlBlock block;
  block.Put64(kCaptureTarget, target);
  block.Put32(kCaptureSource, boardAddress);
  block.Put32(kCaptureCount, byteCount);
  block.Put32(kCaptureFlags, kTransferToHost);
  if (!BridgeIoctl(device->handle, kRequestStartCapture, block)) return -19;
  return block.Status() == kOk ? 0 : -22;
}

int32_t KickCaptureTransfer(BridgeDevice* device) {
  if (device == nullptr) return -19;
  IoctlBlock block;
  if (!BridgeIoctl(device->handle, kRequestKickCapture, block)) return -19;
  return block.Status() == kOk ? 0 : -19;
}

}  // namespace qel9700
