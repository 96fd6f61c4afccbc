// The 32-to-24-bit pack: sixteen pixels a shuffle where the CPU has SSSE3,
// the plain loop elsewhere (and for the tail).
#include "capturecommon/pack_pixels.h"

#include <immintrin.h>

#include <cstdlib>
#include <cstring>

namespace capture {

namespace {
// Four bytes at a time, each store overlapping the next pixel's place; the
// last pixel is copied apart so nothing is written past the end.
void PackBaseline(const uint8_t* source, uint8_t* target, size_t from, size_t pixels) {
  if (from >= pixels) return;
  for (size_t i = from; i + 1 < pixels; ++i) std::memcpy(target + 3 * i, source + 4 * i, 4);
  std::memcpy(target + 3 * (pixels - 1), source + 4 * (pixels - 1), 3);
}

// Four pixels' B, G, R in the low 12 bytes.
__attribute__((target("ssse3"))) inline __m128i PackFour(const uint8_t* four) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)), order);
}

// Sixteen pixels at a time: four shuffles, joined into three 16-byte stores.
__attribute__((target("ssse3"))) void PackSsse3(const uint8_t* source, uint8_t* target, size_t pixels) {
  size_t i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const uint8_t* in = source + 4 * i;
    const __m128i a = PackFour(in), b = PackFour(in + 16), c = PackFour(in + 32), d = PackFour(in + 48);
    auto* out = reinterpret_cast<__m128i*>(target + 3 * i);
    _mm_storeu_si128(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  PackBaseline(source, target, i, pixels);
}

// MV_SIMD=sse2 keeps to the baseline, so that tests cover both.
bool UseSsse3() {
  const char* asked = std::getenv("MV_SIMD");
  return __builtin_cpu_supports("ssse3") && (asked == nullptr || std::strcmp(asked, "sse2") != 0);
}
}  // namespace

void PackPixels32To24(const uint8_t* source, uint8_t* target, size_t pixels) {
  if (UseSsse3()) {
    PackSsse3(source, target, pixels);
  } else {
    PackBaseline(source, target, 0, pixels);
  }
}

}  // namespace capture
