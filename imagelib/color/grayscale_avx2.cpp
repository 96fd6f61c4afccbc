// Gray8 over 8-bit RGB rows with AVX2, eight pixels per 32-bit lane set:
// the exact sum N = 298912 R + 114478 B + 586611 G from 16-bit
// multiply-adds, then the quotient N / 10^6 from one float product.
#include <immintrin.h>

#include <cstring>

#include "grayscale_kernel.h"

namespace mvcolor {
namespace {

__attribute__((target("avx2"))) inline __m256i Gray8x8(const uint8_t* p) {
  // Pixels 0-3 to the low lane, 4-7 (bytes 12-23) to the high lane.
  const __m256i v = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                                                _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
  // Per pixel the 16-bit pairs (R, G), (B, 0) and (G, B).
  const __m256i rg = _mm256_shuffle_epi8(v, _mm256_setr_epi8(2, -1, 1, -1, 5, -1, 4, -1, 8, -1, 7, -1, 11, -1, 10, -1,
                                                             2, -1, 1, -1, 5, -1, 4, -1, 8, -1, 7, -1, 11, -1, 10, -1));
  const __m256i b0 =
      _mm256_shuffle_epi8(v, _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0, -1, -1, -1,
                                              3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1));
  const __m256i gb = _mm256_shuffle_epi8(v, _mm256_setr_epi8(1, -1, 0, -1, 4, -1, 3, -1, 7, -1, 6, -1, 10, -1, 9, -1, 1,
                                                             -1, 0, -1, 4, -1, 3, -1, 7, -1, 6, -1, 10, -1, 9, -1));
  // N = 32 (9341 R + 18331 G + 3577 B) + 19 G + 14 B.
  const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(rg, _mm256_set1_epi32(9341 | (18331 << 16))),
                                        _mm256_madd_epi16(b0, _mm256_set1_epi32(3577)));
  const __m256i sum =
      _mm256_add_epi32(_mm256_slli_epi32(high, 5), _mm256_madd_epi16(gb, _mm256_set1_epi32(19 | (14 << 16))));
  // N / 10^6 = (N / 64) / 15625, and N / 64 < 2^22 is exact in a float. The
  // factor is the float just above 1 / 15625 (1.1e-7 too large), which
  // outweighs the product's rounding (6e-8): the product is never below the
  // exact quotient and at most 256 * 1.7e-7 above it, less than the 1 / 15625
  // by which a quotient that is not whole stays below the next integer.
  const __m256 n = _mm256_cvtepi32_ps(_mm256_srli_epi32(sum, 6));
  return _mm256_cvttps_epi32(_mm256_mul_ps(n, _mm256_set1_ps(0x1.0c6f7cp-14f)));
}

// 32 pixels, in order. Reads 104 bytes for 96.
__attribute__((target("avx2"))) inline __m256i Gray8x32(const uint8_t* p) {
  const __m256i a = _mm256_packus_epi32(Gray8x8(p), Gray8x8(p + 24));       // a0-3 b0-3 | a4-7 b4-7
  const __m256i b = _mm256_packus_epi32(Gray8x8(p + 48), Gray8x8(p + 72));  // c0-3 d0-3 | c4-7 d4-7
  return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Each block of 32 pixels reads 8 bytes past its own, so a block starts only
// while 36 pixels of the row remain.
__attribute__((target("avx2"))) int32_t Gray8RowsStored(uint8_t* dst, const uint8_t* src, int32_t width) {
  int32_t x = 0;
  for (; x + 36 <= width; x += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), Gray8x32(src + size_t{3} * x));
  }
  return x;
}

// Streamed: whole 64-byte lines only; the row's head (taken from 64 pixels
// computed aside) and tail are stored as usual, since a line written partly
// both ways is very slow.
__attribute__((target("avx2"))) int32_t Gray8RowsStreamed(uint8_t* dst, const uint8_t* src, int32_t width) {
  if (width < 3 * 64) return Gray8RowsStored(dst, src, width);
  const auto head = static_cast<int32_t>((64 - reinterpret_cast<uintptr_t>(dst) % 64) % 64);
  if (head != 0) {
    __m256i line[2] = {Gray8x32(src), Gray8x32(src + 96)};
    std::memcpy(dst, line, static_cast<size_t>(head));
  }
  int32_t x = head;
  for (; x + 68 <= width; x += 64) {
    const uint8_t* p = src + size_t{3} * x;
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x), Gray8x32(p));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + x + 32), Gray8x32(p + 96));
  }
  return x + Gray8RowsStored(dst + x, src + size_t{3} * x, width - x);
}

}  // namespace

int32_t Gray8RowsAvx2(uint8_t* dst, const uint8_t* src, int32_t width, bool stream) {
  if (!HasAvx2()) return 0;
  return stream ? Gray8RowsStreamed(dst, src, width) : Gray8RowsStored(dst, src, width);
}

}  // namespace mvcolor
