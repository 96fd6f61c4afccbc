// The gray-scale rule: 0.298912 R + 0.586611 G + 0.114478 B in doubles; a
// CMYK pixel becomes RGB first with C + K (M + K, Y + K) capped at the maximum.
#pragma once
#include <algorithm>
#include <cstdint>

#include "row_scan.h"

namespace mvcolor {

struct Rgb {
  uint32_t r, g, b;
};

// R, G, B of a pixel of C samples of type T: B, G, R in memory, or Y, M, C, K.
template <class T, int C>
inline Rgb RgbOf(const uint8_t* px) {
  constexpr uint32_t top = (1u << (8 * sizeof(T))) - 1;
  const uint32_t s0 = LoadSample<T>(px);
  const uint32_t s1 = LoadSample<T>(px + sizeof(T));
  const uint32_t s2 = LoadSample<T>(px + 2 * sizeof(T));
  if constexpr (C == 4) {
    const uint32_t k = LoadSample<T>(px + 3 * sizeof(T));
    return {top - std::min(s2 + k, top), top - std::min(s1 + k, top), top - std::min(s0 + k, top)};
  } else {
    return {s2, s1, s0};
  }
}

// The terms are added R, B, G: in this order the double sum truncates, for
// every 8-bit colour, to the exact quotient below.
inline double GrayOf(const Rgb& c) { return (0.298912 * c.r + 0.114478 * c.b) + 0.586611 * c.g; }

// GrayOf truncated, for 8-bit samples, in integers: the weights read as
// millionths. The tests compare it with GrayOf on all 2^24 colours.
inline uint8_t Gray8(const Rgb& c) {
  return static_cast<uint8_t>((298912u * c.r + 114478u * c.b + 586611u * c.g) / 1000000u);
}

// A row of 8-bit RGB from AVX2 code, with streamed stores when asked;
// returns the pixels done (0 without AVX2), the caller finishes the row.
int32_t Gray8RowsAvx2(uint8_t* dst, const uint8_t* src, int32_t width, bool stream);

}  // namespace mvcolor
