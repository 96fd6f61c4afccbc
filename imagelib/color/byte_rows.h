// Byte-wise maps over a row, written so that the compiler vectorises them:
// blocks of a fixed length, and a source that is either the destination
// itself or apart from it; or streamed past the caches.
#pragma once
#include <immintrin.h>

#include <algorithm>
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

// The same with non-temporal stores of whole 32-byte aligned blocks (the
// row's unaligned head and its tail are stored as usual). Each block is read
// completely before it is stored, so the source may be the destination. Call
// EndStreaming once the image is written.
template <class F>
__attribute__((target("avx2"))) inline void MapBytesStreaming(uint8_t* dst, const uint8_t* src, size_t count, F f) {
  size_t i = std::min(count, (32 - reinterpret_cast<uintptr_t>(dst) % 32) % 32);
  for (size_t j = 0; j < i; ++j) dst[j] = f(src[j]);
  for (; i + kByteBlock <= count; i += kByteBlock) {
    __m256i block[kByteBlock / 32];
    auto* bytes = reinterpret_cast<uint8_t*>(block);
    for (size_t j = 0; j < kByteBlock; ++j) bytes[j] = f(src[i + j]);
    for (size_t k = 0; k < kByteBlock / 32; ++k)
      _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 32 * k), block[k]);
  }
  for (; i < count; ++i) dst[i] = f(src[i]);
}

}  // namespace mvcolor
