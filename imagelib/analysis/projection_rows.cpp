// Row loops of the projections: 32 (AVX2) or 16 (SSE2) pixels at a time,
// counted in 8-bit and summed in 16-bit lanes that are folded into the
// 32-bit arrays before they can overflow. Every sum is taken modulo 2^32, so
// the order of the additions does not change a result.
// Vector arguments never cross a call boundary here: everything is inlined
// into one function per instruction set.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "analysis_rules.h"
#include "mvraster_kernels.h"
#include "scans.h"

namespace mvanaly {
namespace {

#define MV_INLINE [[gnu::always_inline]] inline

template <class T, int N>
struct VecOf {
  typedef T type __attribute__((vector_size(N * sizeof(T))));
};
template <class T, int N>
using Vec = typename VecOf<T, N>::type;

using mvraster::LoadSample;
using mvraster::StoreSample;

struct Image {
  const uint8_t* pixels;
  ptrdiff_t stride;
  uint32_t width, height;
};

// Columns per tile and rows per block: within a tile the column
// accumulators stay in the first-level cache, and within a block of 255 rows
// neither an 8-bit count nor a 16-bit sum of 8-bit samples can overflow.
constexpr uint32_t kTile = 2048;
constexpr uint32_t kBlock = 255;

template <int L, bool ColumnCount, bool ColumnSum, bool RowCount, bool RowSum>
MV_INLINE void Rows(const Image& im, const ProjectionArrays& a) {
  using U8 = Vec<uint8_t, L>;
  using Half = Vec<uint8_t, L / 2>;
  using U16 = Vec<uint16_t, L / 2>;
  // Per tile row at most kTile / L chunks: an 8-bit lane counts at most 128,
  // a 16-bit lane sums at most 128 * 2 * 255.
  static_assert(kTile / L <= 128);
  uint8_t count8[kTile];
  uint8_t sum16[kTile * sizeof(uint16_t)];  // 16-bit sums, addressed by byte
  for (uint32_t x0 = 0; x0 < im.width; x0 += kTile) {
    const uint32_t tile = std::min(kTile, im.width - x0);
    const uint32_t vectors = tile / L * L;  // the rest of the tile goes straight to the arrays
    for (uint32_t y0 = 0; y0 < im.height; y0 += kBlock) {
      const uint32_t y1 = std::min(im.height, y0 + kBlock);
      if constexpr (ColumnCount) std::memset(count8, 0, vectors);
      if constexpr (ColumnSum) std::memset(sum16, 0, vectors * sizeof(uint16_t));
      for (uint32_t y = y0; y < y1; ++y) {
        const uint8_t* p = im.pixels + static_cast<ptrdiff_t>(y) * im.stride + x0;
        U8 rowCount8{};
        U16 rowSum16{};
        for (uint32_t x = 0; x < vectors; x += L) {
          const U8 nonZero = (U8)(LoadSample<U8>(p + x) != 0);  // all ones: subtracting adds 1
          if constexpr (ColumnCount) StoreSample(count8 + x, LoadSample<U8>(count8 + x) - nonZero);
          if constexpr (RowCount) rowCount8 -= nonZero;
          if constexpr (ColumnSum || RowSum) {
            const U16 lo = __builtin_convertvector(LoadSample<Half>(p + x), U16);
            const U16 hi = __builtin_convertvector(LoadSample<Half>(p + x + L / 2), U16);
            if constexpr (ColumnSum) {
              uint8_t* sums = sum16 + 2 * x;
              StoreSample(sums, LoadSample<U16>(sums) + lo);
              StoreSample(sums + L, LoadSample<U16>(sums + L) + hi);
            }
            if constexpr (RowSum) rowSum16 += lo + hi;
          }
        }
        uint32_t rowCount = 0, rowSum = 0;
        for (int i = 0; i < L; ++i) rowCount += rowCount8[i];
        for (int i = 0; i < L / 2; ++i) rowSum += rowSum16[i];
        for (uint32_t x = vectors; x < tile; ++x) {
          const uint8_t v = p[x];
          if constexpr (ColumnCount) a.columnCount[x0 + x] += v != 0;
          if constexpr (ColumnSum) a.columnSum[x0 + x] += v;
          rowCount += v != 0;
          rowSum += v;
        }
        if constexpr (RowCount) a.rowCount[y] += rowCount;
        if constexpr (RowSum) a.rowSum[y] += rowSum;
      }
      for (uint32_t x = 0; x < vectors; ++x) {
        if constexpr (ColumnCount) a.columnCount[x0 + x] += count8[x];
        if constexpr (ColumnSum) a.columnSum[x0 + x] += LoadSample<uint16_t>(sum16 + 2 * x);
      }
    }
  }
}

// Picks the loop made for exactly the selected arrays.
template <int L, int... Key>
MV_INLINE void ByKey(int key, const Image& im, const ProjectionArrays& a, std::integer_sequence<int, Key...>) {
  ((key == Key ? (Rows<L, (Key & 1) != 0, (Key & 2) != 0, (Key & 4) != 0, (Key & 8) != 0>(im, a), 0) : 0), ...);
}

template <int L>
MV_INLINE void Project(const Image& im, const ProjectionArrays& a) {
  const int key = (a.columnCount ? 1 : 0) | (a.columnSum ? 2 : 0) | (a.rowCount ? 4 : 0) | (a.rowSum ? 8 : 0);
  ByKey<L>(key, im, a, std::make_integer_sequence<int, 16>{});
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void ProjectAvx2(const Image& im, const ProjectionArrays& a) { Project<32>(im, a); }
// MV_SIMD=sse2 keeps to the 16-byte loops, so that tests cover both builds.
bool UseAvx2() {
  const char* asked = std::getenv("MV_SIMD");
  return __builtin_cpu_supports("avx2") && (asked == nullptr || std::strcmp(asked, "sse2") != 0);
}
#endif
void ProjectBase(const Image& im, const ProjectionArrays& a) { Project<16>(im, a); }

}  // namespace

void ProjectionRows(const ByLocationWork& work, const tag_IMAGEDESC& desc, const uint8_t* pixels) {
  if (desc.width <= 0 || desc.height <= 0) return;
  const Image im{pixels, desc.stride, static_cast<uint32_t>(desc.width), static_cast<uint32_t>(desc.height)};
  const ProjectionArrays a = ProjectionArraysOf(work);
#if defined(__x86_64__)
  if (UseAvx2()) return ProjectAvx2(im, a);
#endif
  ProjectBase(im, a);
}

}  // namespace mvanaly
