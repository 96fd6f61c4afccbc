// Every row of a band is the same, so each band's first row is made and
// copied down.
#include "capturecommon/test_bands.h"

#include <cstring>

namespace capture {

namespace {
constexpr int kBands = 4;

template <int kBytesPerPixel>
void Fill(uint8_t* frame, int width, int rows, uint8_t counter, BandOrder order) {
  const size_t rowBytes = size_t(width) * kBytesPerPixel;
  const int bandRows = rows / kBands;
  for (int band = 0; band < kBands; ++band) {
    // Band 0 blue, 1 green, 2 red, 3 gray, counted from the first or the last.
    const int colour = order == BandOrder::BlueFirst ? band : kBands - 1 - band;
    const bool b = colour == 0 || colour == 3, g = colour == 1 || colour == 3, r = colour == 2 || colour == 3;
    uint8_t* first = frame + size_t(band) * bandRows * rowBytes;
    for (int x = 0; x < width; ++x) {
      const uint8_t v = static_cast<uint8_t>(counter + x);
      uint8_t* p = first + size_t(x) * kBytesPerPixel;
      p[0] = b ? v : 0;
      p[1] = g ? v : 0;
      p[2] = r ? v : 0;
      if constexpr (kBytesPerPixel == 4) p[3] = 0;
    }
    for (int row = 1; row < bandRows; ++row) std::memcpy(first + size_t(row) * rowBytes, first, rowBytes);
  }
}
}  // namespace

void FillTestBands(uint8_t* frame, int width, int rows, int bytesPerPixel, uint8_t counter, BandOrder order) {
  if (bytesPerPixel == 4) {
    Fill<4>(frame, width, rows, counter, order);
  } else {
    Fill<3>(frame, width, rows, counter, order);
  }
}

}  // namespace capture
