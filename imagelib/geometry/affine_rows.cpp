// Row loops of the affine transformation: the same per-pixel rules as the
// exported procedures, without a call per pixel.
#include "affine_rows.h"

namespace mvgeometry {
namespace {

template <class T, int C>
void NearestRow(const AffineWork& work, const AffineSource& source, uint32_t y, int32_t x0, int32_t x1,
                uint8_t* dst) {
  uint8_t* d = dst;
  const double dy = y - work.OffsetY;
  for (int32_t x = x0; x < x1; ++x, d += C * sizeof(T)) NearestPixel<T, C>(work, source, x - work.OffsetX, dy, d);
}

template <class T, int C>
void BilinearRow(const AffineWork& work, const AffineSource& source, uint32_t y, int32_t x0, int32_t x1,
                 uint8_t* dst) {
  uint8_t* d = dst;
  const double dy = y - work.OffsetY;
  for (int32_t x = x0; x < x1; ++x, d += C * sizeof(T)) BilinearPixel<T, C>(work, source, x - work.OffsetX, dy, d);
}

}  // namespace

AffineRow NearestRowFor(int bitsPerSample, int channels) {
  switch (bitsPerSample * 8 + channels) {
    case 8 * 8 + 1: return NearestRow<uint8_t, 1>;
    case 8 * 8 + 3: return NearestRow<uint8_t, 3>;
    case 8 * 8 + 4: return NearestRow<uint8_t, 4>;
    case 16 * 8 + 1: return NearestRow<uint16_t, 1>;
    case 16 * 8 + 3: return NearestRow<uint16_t, 3>;
    case 16 * 8 + 4: return NearestRow<uint16_t, 4>;
    default: return nullptr;
  }
}

AffineRow BilinearRowFor(int bitsPerSample, int channels) {
  switch (bitsPerSample * 8 + channels) {
    case 8 * 8 + 1: return BilinearRow<uint8_t, 1>;
    case 8 * 8 + 3: return BilinearRow<uint8_t, 3>;
    case 8 * 8 + 4: return BilinearRow<uint8_t, 4>;
    case 16 * 8 + 1: return BilinearRow<uint16_t, 1>;
    case 16 * 8 + 3: return BilinearRow<uint16_t, 3>;
    case 16 * 8 + 4: return BilinearRow<uint16_t, 4>;
    default: return nullptr;
  }
}

}  // namespace mvgeometry
