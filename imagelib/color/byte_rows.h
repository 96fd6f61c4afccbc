// Byte-wise maps over a row, written so that the compiler vectorises them:
// blocks of a fixed length, and a source that is either the destination
// itself or apart from it; or streamed past the caches.
#pragma once
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The same with non-temporal stores of whole 64-byte lines. The row's head
// and tail are stored as usual (a line written partly both ways is very
// slow), taken from a whole line computed aside so that they need no byte
// loop. Every value depends on its own source byte only and is computed
// before it is stored, so the source may be the destination. Call
// EndStreaming once the image is written.
template <class F>
__attribute__((target("avx2"))) inline void MapBytesStreaming(uint8_t* dst, const uint8_t* src, size_t count, F f) {
  static_assert(kByteBlock == 64);
  if (count < 2 * kByteBlock) {
    MapBytes(dst, src, count, f);
    return;
  }
  __m256i line[2];
  auto* bytes = reinterpret_cast<uint8_t*>(line);
  auto compute = [&](const uint8_t* from) {
    for (size_t j = 0; j < kByteBlock; ++j) bytes[j] = f(from[j]);
  };
  const size_t head = (kByteBlock - reinterpret_cast<uintptr_t>(dst) % kByteBlock) % kByteBlock;
  if (head != 0) {
    compute(src);
    std::memcpy(dst, bytes, head);
  }
  size_t i = head;
  for (; i + kByteBlock <= count; i += kByteBlock) {
    compute(src + i);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), line[0]);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i + 32), line[1]);
  }
  if (i < count) {
    const size_t last = count - kByteBlock;  // the line ending with the row
    compute(src + last);
    std::memcpy(dst + i, bytes + (i - last), count - i);
  }
}

}  // namespace mvcolor
