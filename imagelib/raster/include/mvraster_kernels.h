// Per-pixel rules of the raster engine as inline templates, written once:
// the exported procedures run them for one pixel, the entry points' row
// loops over whole rows. Samples are read and written byte-wise so that rows
// need no particular alignment.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "mvraster.h"

namespace mvraster {

template <class T>
inline T LoadSample(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
inline void StoreSample(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// A computed value stored by the engine's rule at the depth of T.
template <class T>
inline T StoreValue(double v) {
  static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>);
  if constexpr (std::is_same_v<T, uint8_t>) {
    return RasterStore8(v);
  } else {
    return RasterStore16(v);
  }
}

// Widens a range by one stored sample.
inline void Extend(PixelRange& range, double v) {
  if (v < range.low) range.low = v;
  if (v > range.high) range.high = v;
}

// Copy: every sample unchanged; the range of the samples.
template <class T, int C>
inline PixelRange CopyPixel(const uint8_t* src, uint8_t* dst) {
  std::memcpy(dst, src, sizeof(T) * C);
  PixelRange r{LoadSample<T>(src) * 1.0, LoadSample<T>(src) * 1.0};
  for (int s = 1; s < C; ++s) Extend(r, LoadSample<T>(src + s * sizeof(T)));
  return r;
}

// The table of each memory sample: gray t0; B, G, R t2, t1, t0; Y, M, C, K
// t2, t1, t0, t3.
template <int C>
inline void TablesBySample(const void* const set[4], const void* bySample[C]) {
  if constexpr (C == 1) {
    bySample[0] = set[0];
  } else {
    bySample[0] = set[2];
    bySample[1] = set[1];
    bySample[2] = set[0];
    if constexpr (C == 4) bySample[3] = set[3];
  }
}

// Table: each sample through its table, In and Out of 8 or 16 bits.
template <class In, class Out, int C>
inline PixelRange MapPixel(const uint8_t* src, uint8_t* dst, const void* const bySample[C]) {
  PixelRange r{};
  for (int s = 0; s < C; ++s) {
    const Out v = static_cast<const Out*>(bySample[s])[LoadSample<In>(src + s * sizeof(In))];
    StoreSample<Out>(dst + s * sizeof(Out), v);
    if (s == 0) {
      r.low = r.high = v;
    } else {
      Extend(r, v);
    }
  }
  return r;
}

// Convolution: the weighted sum of the kw x kh neighbourhood whose rows start
// at rows[0..kh-1] (column x - kw/2), accumulated from 0 row by row, left to
// right. The order matters: every build gives the same bits.
template <class T>
inline double ConvolvePixel(const double* coef, uint32_t kw, uint32_t kh, uint8_t* const* rows) {
  double sum = 0.0;
  for (uint32_t i = 0; i < kh; ++i) {
    const uint8_t* row = rows[i];
    const double* weights = coef + static_cast<size_t>(i) * kw;
    for (uint32_t j = 0; j < kw; ++j) sum += weights[j] * LoadSample<T>(row + j * sizeof(T));
  }
  return sum;
}

}  // namespace mvraster
