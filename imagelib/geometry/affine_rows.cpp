// Row loops of the affine transformation for every processor: the pixels of
// a row's fast interval get their source positions four at a time in vector
// lanes and their samples one pixel at a time; the pixels near the source's
// edges take the one-pixel rules. The AVX2 and AVX-512 loops are in
// affine_rows_simd.cpp; every loop gives the same bits.
#include "affine_rows.h"

#include "affine_rows_simd.h"

namespace mvgeometry {
namespace {

template <class T, int C>
RowPlan NearestPlan(const AffineWork& w, const AffineSource& s, uint32_t y, int32_t x0, int32_t x1) {
  return PlanNearestRow(w, s, y, x0, x1, s.width - 1);
}

template <class T, int C>
void NearestRun(const AffineWork& w, const AffineSource& s, const RowPlan& plan, uint32_t y, int32_t x0, int32_t x1,
                uint8_t* dst) {
  constexpr size_t kPixel = C * sizeof(T);
  const double dy = y - w.OffsetY;
  RunBlock<kPixel, 4>(
      plan, x0, x1, dst, [&](int32_t x, uint8_t* d) { NearestPixel<T, C>(w, s, x - w.OffsetX, dy, d); },
      [&](int32_t x, int32_t groups, uint8_t* d) {
        for (; groups > 0; --groups, x += 4, d += 4 * kPixel) {
          const NearestLanes<4> p = NearestInsideLanes<4>(w, s, dy, LanesFrom<4>(x));
          for (int l = 0; l < 4; ++l)
            std::memcpy(d + l * kPixel, s.pixels + p.iy[l] * s.stride + static_cast<ptrdiff_t>(p.ix[l]) * kPixel,
                        kPixel);
        }
      });
}

template <class T, int C>
RowPlan BilinearPlan(const AffineWork& w, const AffineSource& s, uint32_t y, int32_t x0, int32_t x1) {
  return PlanBilinearRow(w, s, y, x0, x1, s.width - 2);
}

template <class T, int C>
void BilinearRun(const AffineWork& w, const AffineSource& s, const RowPlan& plan, uint32_t y, int32_t x0, int32_t x1,
                 uint8_t* dst) {
  constexpr size_t kPixel = C * sizeof(T);
  const double dy = y - w.OffsetY;
  const T* blank = BlankOf<T>(w);
  RunBlock<kPixel, 4>(
      plan, x0, x1, dst, [&](int32_t x, uint8_t* d) { BilinearPixel<T, C>(w, s, x - w.OffsetX, dy, d); },
      [&](int32_t x, int32_t groups, uint8_t* d) {
        for (; groups > 0; --groups, x += 4, d += 4 * kPixel) {
          const BilinearLanes<4> p = BilinearInsideLanes<4>(w, dy, LanesFrom<4>(x));
          for (int l = 0; l < 4; ++l)
            BilinearSamples<T, C>(s, blank, p.x0[l], p.y0[l], p.wx0[l], p.wx1[l], p.wy0[l], p.wy1[l],
                                  d + l * kPixel);
        }
      });
}

// The loops of a layout from a table indexed by [16 bits][channels 1, 3, 4].
AffineRows Pick(const AffineRows (&table)[2][3], int bitsPerSample, int channels) {
  if (bitsPerSample != 8 && bitsPerSample != 16) return {};
  if (channels != 1 && channels != 3 && channels != 4) return {};
  return table[bitsPerSample == 16][channels == 1 ? 0 : channels - 2];
}

template <class T, int C>
constexpr AffineRows kNearest = {NearestPlan<T, C>, NearestRun<T, C>};
template <class T, int C>
constexpr AffineRows kBilinear = {BilinearPlan<T, C>, BilinearRun<T, C>};

}  // namespace

AffineRows NearestRowsFor(const AffineSource& source, int bitsPerSample, int channels) {
  static const AffineRows kRows[2][3] = {
      {kNearest<uint8_t, 1>, kNearest<uint8_t, 3>, kNearest<uint8_t, 4>},
      {kNearest<uint16_t, 1>, kNearest<uint16_t, 3>, kNearest<uint16_t, 4>}};
  const AffineRows simd = NearestRowsSimdFor(source, bitsPerSample, channels);
  return simd.run != nullptr ? simd : Pick(kRows, bitsPerSample, channels);
}

AffineRows BilinearRowsFor(const AffineSource& source, int bitsPerSample, int channels) {
  static const AffineRows kRows[2][3] = {
      {kBilinear<uint8_t, 1>, kBilinear<uint8_t, 3>, kBilinear<uint8_t, 4>},
      {kBilinear<uint16_t, 1>, kBilinear<uint16_t, 3>, kBilinear<uint16_t, 4>}};
  const AffineRows simd = BilinearRowsSimdFor(source, bitsPerSample, channels);
  return simd.run != nullptr ? simd : Pick(kRows, bitsPerSample, channels);
}

}  // namespace mvgeometry
