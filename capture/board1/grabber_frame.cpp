// Reading whole frames: from the test pattern, or from the board by DMA.
#include "capturecommon/pack_pixels.h"
#include "grabber.h"
#include "zephcap.h"
#include "zephcap_protocol.h"

namespace zephcap {

namespace {
// What both reads check first.
int32_t CanRead(const void* buffer) {
  if (buffer == nullptr) return -1;
  const GrabberState& s = Grabber();
  if (!s.open) return -9;
  if (s.registers.base == nullptr) return -4;
  return 0;
}
}  // namespace

}  // namespace zephcap

using namespace zephcap;

int32_t GrabberReadFrame32(void* buffer) {
  if (int32_t rc = CanRead(buffer)) return rc;
  if (Grabber().testPattern) {
    GrabberFillTestPattern(buffer);
    return 0;
  }
  return GrabberDmaRead(kFrameBoardAddress, static_cast<uint32_t>(kFrame32Bytes), buffer) > 0 ? 0 : -1;
}

int32_t GrabberReadFrame24(void* buffer) {
  if (int32_t rc = CanRead(buffer)) return rc;
  GrabberState& s = Grabber();
  if (s.testPattern) {
    GrabberFillTestPattern24(buffer);
    return 0;
  }
  // A failed read leaves the caller's buffer as it was.
  if (int32_t rc = GrabberReadFrame32(s.workBits)) return rc;
  capture::PackPixels32To24(s.workBits, static_cast<uint8_t*>(buffer), size_t{kFrameWidth} * kFrameHeight);
  return 0;
}
