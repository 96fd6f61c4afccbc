// Byte-wise maps over a row, written so that the compiler vectorises them:
// blocks of a fixed length, and a source that is either the destination
// itself or apart from it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace mvcolor {

constexpr size_t kByteBlock = 64;

template <class F>
inline void MapBytesApart(uint8_t* __restrict dst, const uint8_t* __restrict src, size_t count, F f) {
  size_t i = 0;
  for (; i + kByteBlock <= count; i += kByteBlock) {
    for (size_t j = 0; j < kByteBlock; ++j) dst[i + j] = f(src[i + j]);
  }
  for (; i < count; ++i) dst[i] = f(src[i]);
}

template <class F>
inline void MapBytesInPlace(uint8_t* bytes, size_t count, F f) {
  size_t i = 0;
  for (; i + kByteBlock <= count; i += kByteBlock) {
    for (size_t j = 0; j < kByteBlock; ++j) bytes[i + j] = f(bytes[i + j]);
  }
  for (; i < count; ++i) bytes[i] = f(bytes[i]);
}

// dst[i] = f(src[i]); the images are the same or do not overlap.
template <class F>
inline void MapBytes(uint8_t* dst, const uint8_t* src, size_t count, F f) {
  if (dst == src) {
    MapBytesInPlace(dst, count, f);
  } else {
    MapBytesApart(dst, src, count, f);
  }
}

}  // namespace mvcolor
