// The moving test pattern: blue, green, red and gray bands from the first
// row in memory; each frame moves it on by one pixel.
#include "capturecommon/test_bands.h"
#include "grabber.h"
#include "zephcap_protocol.h"

namespace zephcap {

namespace {
void FillPattern(void* buffer, int bytesPerPixel) {
  uint8_t& counter = Grabber().counter;
  capture::FillTestBands(static_cast<uint8_t*>(buffer), kFrameWidth, kFrameHeight, bytesPerPixel, counter,
                         capture::BandOrder::BlueFirst);
  ++counter;
}
}  // namespace

void GrabberFillTestPattern(void* buffer) { FillPattern(buffer, 4); }

void GrabberFillTestPattern24(void* buffer) { FillPattern(buffer, 3); }

}  // namespace zephcap
