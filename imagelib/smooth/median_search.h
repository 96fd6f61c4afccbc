// Finding the rank in a group of 16 counts, for the histogram medians.
#pragma once
#include <emmintrin.h>

#include <cstdint>

namespace mvsmooth {

// The index of the first of counts[0..15] at which their running sum reaches
// need (1 .. 65535); *below grows by the counts before it. The sum of the 16
// counts must stay below 65536. 15 when the sum never reaches need.
inline int FirstReaching16(const uint16_t* counts, uint32_t need, uint32_t* below) {
  // Running sums within each half, then the low half's total onto the high.
  __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts));
  __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + 8));
  lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 2));
  hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 2));
  lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 4));
  hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 4));
  lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 8));
  hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 8));
  hi = _mm_add_epi16(hi, _mm_shuffle_epi32(_mm_shufflehi_epi16(lo, 0xFF), 0xFF));
  // Lanes whose running sum is below need (unsigned, through the sign flip);
  // the sums never fall, so these are the first lanes.
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i limit = _mm_set1_epi16(static_cast<short>(need ^ 0x8000));
  const __m128i under = _mm_packs_epi16(_mm_cmpgt_epi16(limit, _mm_xor_si128(lo, flip)),
                                        _mm_cmpgt_epi16(limit, _mm_xor_si128(hi, flip)));
  int index = __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(under)));
  if (index > 15) index = 15;
  if (index > 0) {
    alignas(16) uint16_t sums[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8), hi);
    *below += sums[index - 1];
  }
  return index;
}

}  // namespace mvsmooth
