// The moving test pattern: four bands of 120 rows from the first row in
// memory, blue, green, red and gray, with v = (counter + x) mod 256 in
// column x. Every row of a band is the same, so each band's first row is
// made and copied down.
#include <cstring>

#include "grabber.h"
#include "zephcap_protocol.h"

namespace zephcap {

namespace {
constexpr int kBands = 4;
constexpr int kBandRows = kFrameHeight / kBands;

template <int kBytesPerPixel>
void FillPattern(uint8_t* frame) {
  uint8_t& counter = Grabber().counter;
  constexpr size_t rowBytes = size_t{kFrameWidth} * kBytesPerPixel;
  for (int band = 0; band < kBands; ++band) {
    // Which of B, G, R carry v in this band.
    const bool b = band == 0 || band == 3, g = band == 1 || band == 3, r = band == 2 || band == 3;
    uint8_t* first = frame + size_t(band) * kBandRows * rowBytes;
    for (int x = 0; x < kFrameWidth; ++x) {
      const uint8_t v = static_cast<uint8_t>(counter + x);
      uint8_t* p = first + size_t(x) * kBytesPerPixel;
      p[0] = b ? v : 0;
      p[1] = g ? v : 0;
      p[2] = r ? v : 0;
      if constexpr (kBytesPerPixel == 4) p[3] = 0;
    }
    for (int row = 1; row < kBandRows; ++row) std::memcpy(first + size_t(row) * rowBytes, first, rowBytes);
  }
  ++counter;
}
}  // namespace

void GrabberFillTestPattern(void* buffer) { FillPattern<4>(static_cast<uint8_t*>(buffer)); }

void GrabberFillTestPattern24(void* buffer) { FillPattern<3>(static_cast<uint8_t*>(buffer)); }

}  // namespace zephcap
