// One file pixel to one pixel of the packed DIB that QELTIFF_Load mode 1
// builds, by the file's total bits. Written once here; the row loop runs it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zrtiff {

// R, G, B from C, M, Y, K: maximum - ink - K, never below 0.
struct Rgb {
  uint32_t r, g, b;
};

inline Rgb CmykToRgb(uint32_t c, uint32_t m, uint32_t y, uint32_t k, uint32_t maximum) {
  auto channel = [&](uint32_t ink) { return ink + k >= maximum ? 0u : maximum - ink - k; };
  return {channel(c), channel(m), channel(y)};
}

inline uint32_t Sample16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }

// p: a file pixel in host order; d: the DIB pixel, stored blue first.
template <int TotalBits>
inline void FilePixelToDib(const uint8_t* p, uint8_t* d) {
  if constexpr (TotalBits == 16) {
    d[0] = p[1];  // the high byte of the sample
  } else if constexpr (TotalBits == 24) {
    d[0] = p[2];
    d[1] = p[1];
    d[2] = p[0];
  } else if constexpr (TotalBits == 32) {
    Rgb rgb = CmykToRgb(p[0], p[1], p[2], p[3], 255);
    d[0] = static_cast<uint8_t>(rgb.b);
    d[1] = static_cast<uint8_t>(rgb.g);
    d[2] = static_cast<uint8_t>(rgb.r);
  } else if constexpr (TotalBits == 48) {
    d[0] = p[5];
    d[1] = p[3];
    d[2] = p[1];
  } else {
    static_assert(TotalBits == 64);
    Rgb rgb = CmykToRgb(Sample16(p), Sample16(p + 2), Sample16(p + 4), Sample16(p + 6), 65535);
    d[0] = static_cast<uint8_t>(rgb.b >> 8);
    d[1] = static_cast<uint8_t>(rgb.g >> 8);
    d[2] = static_cast<uint8_t>(rgb.r >> 8);
  }
}

template <int TotalBits>
inline void FileRowToDib(const uint8_t* src, size_t srcPixelBytes, uint8_t* dst, size_t width) {
  constexpr size_t dstPixelBytes = TotalBits == 16 ? 2 : 3;
  for (size_t x = 0; x < width; ++x, src += srcPixelBytes, dst += dstPixelBytes) {
    FilePixelToDib<TotalBits>(src, dst);
  }
}

}  // namespace zrtiff
