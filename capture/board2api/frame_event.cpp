// Requests sent straight on the device handle, with blocks of zeros but the
// event's handle.
#include "frame_event.h"

namespace qel9700 {

int32_t RegisterFrameEvent(BoardState& s, HEVENT event) {
  if (s.testPattern) return 0;
  IoctlBlock block;
  block.Put64(kBlockArg, reinterpret_cast<uintptr_t>(event));
  if (!BridgeIoctl(s.device.handle, kRequestRegisterFrameEvent, block)) return -19;
  return block.Status() == 0 ? 0 : -2;  // this request's success is status 0
}

int32_t UnregisterFrameEvent(BoardState& s) {
  if (s.testPattern) return 0;
  IoctlBlock block;
  if (!BridgeIoctl(s.device.handle, kRequestUnregisterFrameEvent, block)) return -19;
  return block.Status() == kOk ? 0 : -19;
}

}  // namespace qel9700
