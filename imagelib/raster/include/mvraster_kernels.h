// Per-pixel rules of the raster engine as inline templates, written once:
// the exported procedures run them for one pixel, the entry points' row
// loops over whole rows. Samples are read and written byte-wise so that rows
// need no particular alignment.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether every one of `count` (even) values lies in [-2^31, 2^31); NaN does not.
inline bool WithinInt32(const double* v, size_t count) {
#if defined(__SSE2__)
  const __m128d low = _mm_set1_pd(-2147483648.0), high = _mm_set1_pd(2147483648.0);
  __m128d inside = _mm_cmpeq_pd(low, low);
  for (size_t i = 0; i < count; i += 2) {
    const __m128d x = _mm_loadu_pd(v + i);
    inside = _mm_and_pd(inside, _mm_and_pd(_mm_cmpge_pd(x, low), _mm_cmplt_pd(x, high)));
  }
  return _mm_movemask_pd(inside) == 3;
#else
  bool inside = true;
  for (size_t i = 0; i < count; ++i) inside = inside && v[i] >= -2147483648.0 && v[i] < 2147483648.0;
  return inside;
#endif
}

// A row of computed values stored by the engine's rule at the depth of T.
// Groups whose values all lie within the 32-bit range truncate through
// 32-bit integers, which keep the same low bits and convert in vectors.
template <class T>
inline void StoreRow(const double* values, uint8_t* out, size_t count) {
  constexpr size_t kGroup = 16;
  size_t k = 0;
  for (; k + kGroup <= count; k += kGroup) {
    const double* v = values + k;
    const bool fits = WithinInt32(v, kGroup);
    T stored[kGroup];
    if (fits) {
      for (size_t i = 0; i < kGroup; ++i) stored[i] = static_cast<T>(static_cast<int32_t>(v[i]));
    } else {
      for (size_t i = 0; i < kGroup; ++i) stored[i] = StoreValue<T>(v[i]);
    }
    std::memcpy(out + k * sizeof(T), stored, sizeof stored);
  }
  for (; k < count; ++k) StoreSample<T>(out + k * sizeof(T), StoreValue<T>(values[k]));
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
inline PixelRange MapPixel(const uint8_t* src, uint8_t* dst, const Out* const* bySample) {
  PixelRange r{};
  for (int s = 0; s < C; ++s) {
    const Out v = bySample[s][LoadSample<In>(src + s * sizeof(In))];
    StoreSample<Out>(dst + s * sizeof(Out), v);
    if (s == 0) {
      r.low = r.high = v;
    } else {
      Extend(r, v);
    }
  }
  return r;
}

// The table rule over a row of `width` pixels.
template <class In, class Out, int C>
inline void MapRow(const uint8_t* src, uint8_t* dst, size_t width, const void* const bySample[C]) {
  // Local copies: the stores cannot alias them, so they stay in registers.
  const Out* tables[C];
  for (int s = 0; s < C; ++s) tables[s] = static_cast<const Out*>(bySample[s]);
  for (size_t x = 0; x < width; ++x, src += sizeof(In) * C, dst += sizeof(Out) * C)
    MapPixel<In, Out, C>(src, dst, tables);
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
