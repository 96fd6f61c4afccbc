// Row loops of the fixed operators. Samples and coefficients are integers,
// so every partial sum of a response is exact in int16/int32 as it is in
// double: the responses are computed in integer vectors and then go through
// the same Combine, post-processing and store as the exported procedures.
#include "edge_rows.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "edge_kernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mvedge {
namespace {

constexpr int kLanes = 16;
constexpr int kChunk = 1024;  // pixels per chunk; keeps the work rows on the stack

template <class A>
struct VecOf {
  typedef A type __attribute__((vector_size(kLanes * sizeof(A))));
};
template <class A>
using Vec = typename VecOf<A>::type;
template <class T>
using SampleVec = typename VecOf<T>::type;

// The three source rows of a window row, each at the column left of the
// first pixel.
struct Rows {
  const uint8_t* r[3];
};

// kLanes neighbouring samples of row i, column offset j, widened to A.
template <class T, class A>
inline Vec<A> Tap(const Rows& rows, int i, int j, ptrdiff_t x) {
  SampleVec<T> s;
  std::memcpy(&s, rows.r[i] + (x + j) * static_cast<ptrdiff_t>(sizeof(T)), sizeof s);
  return __builtin_convertvector(s, Vec<A>);
}

// Response of kernel k of the table at kLanes pixels starting at x; zero
// coefficients read nothing.
template <class T, class A, const double* Table, int K>
inline Vec<A> ResponseVec(const Rows& rows, ptrdiff_t x) {
  Vec<A> acc{};
#pragma GCC unroll 9
  for (int t = 0; t < 9; ++t) {
    constexpr int base = K * 9;
    const int c = static_cast<int>(Table[base + t]);
    if (c == 0) continue;
    const Vec<A> s = Tap<T, A>(rows, t / 3, t % 3, x);
    if (c == 1) {
      acc += s;
    } else if (c == -1) {
      acc -= s;
    } else {
      acc += static_cast<A>(c) * s;
    }
  }
  return acc;
}

// The same response for one pixel, for the columns past the last full vector.
template <class T, const double* Table, int K>
inline int32_t ResponseOne(const Rows& rows, ptrdiff_t x) {
  int32_t acc = 0;
  for (int t = 0; t < 9; ++t) {
    const int c = static_cast<int>(Table[K * 9 + t]);
    if (c != 0) acc += c * mvraster::LoadSample<T>(rows.r[t / 3] + (x + t % 3) * static_cast<ptrdiff_t>(sizeof(T)));
  }
  return acc;
}

// Responses of n pixels into r0 (and r1 for the gradient pairs), as int32.
template <class T, const double* Table, int Count>
void Responses(const Rows& rows, int n, int32_t* r0, int32_t* r1) {
  int x = 0;
  // 8-bit responses stay within int16 (at most 8 * 255 in magnitude).
  using A = std::conditional_t<sizeof(T) == 1, int16_t, int32_t>;
  for (; x + kLanes <= n; x += kLanes) {
    const Vec<int32_t> a = __builtin_convertvector((ResponseVec<T, A, Table, 0>(rows, x)), Vec<int32_t>);
    std::memcpy(r0 + x, &a, sizeof a);
    if constexpr (Count == 2) {
      const Vec<int32_t> b = __builtin_convertvector((ResponseVec<T, A, Table, 1>(rows, x)), Vec<int32_t>);
      std::memcpy(r1 + x, &b, sizeof b);
    }
  }
  for (; x < n; ++x) {
    r0[x] = ResponseOne<T, Table, 0>(rows, x);
    if constexpr (Count == 2) r1[x] = ResponseOne<T, Table, 1>(rows, x);
  }
}

// Combine<true> over a chunk: the same IEEE products, sum and square root,
// two pixels per instruction.
void RootOfSquaresRow(const int32_t* r0, const int32_t* r1, int n, double* v) {
  int k = 0;
#if defined(__SSE2__)
  for (; k + 2 <= n; k += 2) {
    __m128i a, b;
    a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + k));
    b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + k));
    const __m128d x = _mm_cvtepi32_pd(a), y = _mm_cvtepi32_pd(b);
    _mm_storeu_pd(v + k, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y))));
  }
#endif
  for (; k < n; ++k) v[k] = Combine<true>(r0[k], r1[k]);
}

// The general chunk: responses, Combine, post-processing, then either the
// store or the range of the values (normalisation pre-pass).
template <class T, const double* Table, int Count, bool Rss>
void ValueChunk(const RasterContext& ctx, const Rows& rows, int n, uint8_t* out, PixelRange* range) {
  int32_t r0[kChunk], r1[kChunk];
  double v[kChunk];
  Responses<T, Table, Count>(rows, n, r0, r1);
  if constexpr (Count == 2 && Rss) {
    RootOfSquaresRow(r0, r1, n, v);
  } else if constexpr (Count == 2) {
    for (int k = 0; k < n; ++k) v[k] = Combine<false>(r0[k], r1[k]);
  } else {
    for (int k = 0; k < n; ++k) v[k] = r0[k];
  }
  RasterPostProcessRow(ctx, v, static_cast<size_t>(n));
  if (range == nullptr) {
    mvraster::StoreRow<T>(v, out, static_cast<size_t>(n));
  } else {
    // The driver's comparisons, so a NaN never widens the range.
    for (int k = 0; k < n; ++k) {
      if (v[k] < range->low) range->low = v[k];
      if (v[k] > range->high) range->high = v[k];
    }
  }
}

// 8-bit sums of absolute values and the Laplacian: the integer value of a
// pixel lies in [-2040, 2040], so the post-processed and stored byte of
// every possible value is tabled once per call. Tables that keep the low
// 8 bits or saturate to 0..255 run as vector arithmetic.
constexpr int kTableBias = 2040;
enum class TableShape { kLookUp, kLowBits, kSaturate };

struct ByteTable {
  uint8_t bytes[2 * kTableBias + 1];
  TableShape shape;
};

void BuildByteTable(const RasterContext& ctx, int lowest, int highest, ByteTable& table) {
  bool lowBits = true, saturate = true;
  for (int v = lowest; v <= highest; ++v) {
    const uint8_t b = RasterStore8(RasterPostProcess(ctx, v));
    table.bytes[v + kTableBias] = b;
    lowBits = lowBits && b == static_cast<uint8_t>(v);
    saturate = saturate && b == (v < 0 ? 0 : v > 255 ? 255 : v);
  }
  table.shape = lowBits ? TableShape::kLowBits : saturate ? TableShape::kSaturate : TableShape::kLookUp;
}

template <const double* Table, int Count>
inline Vec<int16_t> ByteValueVec(const Rows& rows, ptrdiff_t x) {
  const Vec<int16_t> a = ResponseVec<uint8_t, int16_t, Table, 0>(rows, x);
  if constexpr (Count == 2) {
    const Vec<int16_t> b = ResponseVec<uint8_t, int16_t, Table, 1>(rows, x);
    const Vec<int16_t> zero{};
    return (a < zero ? -a : a) + (b < zero ? -b : b);
  } else {
    return a;
  }
}

template <const double* Table, int Count>
inline int ByteValueOne(const Rows& rows, ptrdiff_t x) {
  const int a = ResponseOne<uint8_t, Table, 0>(rows, x);
  if constexpr (Count == 2) {
    const int b = ResponseOne<uint8_t, Table, 1>(rows, x);
    return (a < 0 ? -a : a) + (b < 0 ? -b : b);
  } else {
    return a;
  }
}

template <const double* Table, int Count>
void ByteChunk(const ByteTable& table, const Rows& rows, int n, uint8_t* out) {
  int x = 0;
  for (; x + kLanes <= n; x += kLanes) {
    Vec<int16_t> v = ByteValueVec<Table, Count>(rows, x);
    SampleVec<uint8_t> b;
    if (table.shape == TableShape::kLowBits) {
      b = __builtin_convertvector(v, SampleVec<uint8_t>);
    } else if (table.shape == TableShape::kSaturate) {
      const Vec<int16_t> zero{}, top = zero + 255;
      v = v < zero ? zero : v;
      v = v > top ? top : v;
      b = __builtin_convertvector(v, SampleVec<uint8_t>);
    } else {
      for (int k = 0; k < kLanes; ++k) b[k] = table.bytes[v[k] + kTableBias];
    }
    std::memcpy(out + x, &b, sizeof b);
  }
  for (; x < n; ++x) out[x] = table.bytes[ByteValueOne<Table, Count>(rows, x) + kTableBias];
}

// 8-bit roots of the sum of squares. The sum s is an exact integer below
// 2^24, and when the post-processing only clips to integer bounds (absolute
// values change nothing: v >= 0) the stored byte depends on floor(sqrt(s))
// alone, since truncation commutes with clipping to integers and a double
// square root of a non-square never rounds up to the next integer. The floor
// comes from a float root, corrected by one where it rounded up.
bool RootsByFloor(const RasterContext& ctx) {
  const tag_POSTPROC& p = ctx.post;
  if (p.DoLinear != 0 || p.DoNormal != 0) return false;
  return p.DoClip == 0 || (std::floor(p.ClipMax) == p.ClipMax && std::floor(p.ClipMin) == p.ClipMin);
}

template <const double* Table>
inline int RootOne(const Rows& rows, ptrdiff_t x) {
  const double a = ResponseOne<uint8_t, Table, 0>(rows, x), b = ResponseOne<uint8_t, Table, 1>(rows, x);
  return static_cast<int>(Combine<true>(a, b));
}

template <const double* Table>
void RootByteChunk(const ByteTable& table, const Rows& rows, int n, uint8_t* out) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + kLanes <= n; x += kLanes) {
    const Vec<int32_t> a = __builtin_convertvector((ResponseVec<uint8_t, int16_t, Table, 0>(rows, x)), Vec<int32_t>);
    const Vec<int32_t> b = __builtin_convertvector((ResponseVec<uint8_t, int16_t, Table, 1>(rows, x)), Vec<int32_t>);
    const Vec<int32_t> sum = a * a + b * b;
    __m128i roots[4];
    for (int q = 0; q < 4; ++q) {
      __m128i part;
      std::memcpy(&part, reinterpret_cast<const int32_t*>(&sum) + 4 * q, sizeof part);
      // Every operand is an integer below 2^24, exact in float.
      const __m128 s = _mm_cvtepi32_ps(part);
      const __m128i root = _mm_cvttps_epi32(_mm_sqrt_ps(s));
      const __m128 r = _mm_cvtepi32_ps(root);
      roots[q] = _mm_add_epi32(root, _mm_castps_si128(_mm_cmpgt_ps(_mm_mul_ps(r, r), s)));  // true is -1
    }
    // Roots are at most 1443: 16 bits hold them.
    const __m128i low = _mm_packs_epi32(roots[0], roots[1]), high = _mm_packs_epi32(roots[2], roots[3]);
    __m128i bytes;
    if (table.shape == TableShape::kLowBits) {
      const __m128i mask = _mm_set1_epi16(0xFF);
      bytes = _mm_packus_epi16(_mm_and_si128(low, mask), _mm_and_si128(high, mask));
    } else if (table.shape == TableShape::kSaturate) {
      bytes = _mm_packus_epi16(low, high);
    } else {
      int16_t k[kLanes];
      std::memcpy(k, &low, sizeof low);
      std::memcpy(k + 8, &high, sizeof high);
      uint8_t b8[kLanes];
      for (int i = 0; i < kLanes; ++i) b8[i] = table.bytes[k[i] + kTableBias];
      std::memcpy(&bytes, b8, sizeof bytes);
    }
    std::memcpy(out + x, &bytes, sizeof bytes);
  }
#endif
  for (; x < n; ++x) out[x] = table.bytes[RootOne<Table>(rows, x) + kTableBias];
}

// Integer range of the 8-bit table operators.
template <const double* Table, int Count>
constexpr int LowestValue() {
  if constexpr (Count == 2) return 0;
  int low = 0;
  for (int t = 0; t < 9; ++t) low += Table[t] < 0 ? static_cast<int>(Table[t]) * 255 : 0;
  return low;
}
template <const double* Table, int Count>
constexpr int HighestValue() {
  int high = 0;
  for (int k = 0; k < Count; ++k) {
    int sum = 0;
    for (int t = 0; t < 9; ++t) sum += Table[k * 9 + t] > 0 ? static_cast<int>(Table[k * 9 + t]) * 255 : 0;
    high += sum;
  }
  return high;
}

struct Scan {
  const uint8_t* src;
  uint8_t* dst;
  ptrdiff_t stride;
  int32_t x0, x1, y0, y1;
};

Scan ScanOf(const RasterContext& ctx, void* dst, void* src) {
  return {static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), ctx.srcStride, ctx.x0, ctx.x1, ctx.y0,
          ctx.y1};
}

// One pass over the window, chunk by chunk along each row.
template <class T, class Chunk>
void EachChunk(const Scan& s, Chunk chunk) {
  for (ptrdiff_t y = s.y0; y < s.y1; ++y) {
    for (int32_t x = s.x0; x < s.x1; x += kChunk) {
      const int n = s.x1 - x < kChunk ? s.x1 - x : kChunk;
      const ptrdiff_t left = (x - 1) * static_cast<ptrdiff_t>(sizeof(T));
      const Rows rows{{s.src + (y - 1) * s.stride + left, s.src + y * s.stride + left,
                       s.src + (y + 1) * s.stride + left}};
      chunk(rows, n, s.dst + y * s.stride + x * static_cast<ptrdiff_t>(sizeof(T)));
    }
  }
}

template <class T, const double* Table, int Count, bool Rss>
void StorePass(const RasterContext& ctx, const Scan& s) {
  if constexpr (std::is_same_v<T, uint8_t> && !Rss) {
    constexpr int lowest = LowestValue<Table, Count>(), highest = HighestValue<Table, Count>();
    static_assert(lowest >= -kTableBias && highest <= kTableBias);
    ByteTable table;
    BuildByteTable(ctx, lowest, highest, table);
    EachChunk<T>(s, [&](const Rows& rows, int n, uint8_t* out) { ByteChunk<Table, Count>(table, rows, n, out); });
  } else {
    if constexpr (std::is_same_v<T, uint8_t> && Rss) {
      if (RootsByFloor(ctx)) {
        // The largest root: of twice the square of the largest response.
        constexpr int highest = HighestValue<Table, 1>();
        static_assert(highest * highest * 2 < (1 << 24));
        ByteTable table;
        BuildByteTable(ctx, 0, static_cast<int>(std::sqrt(2.0 * highest * highest)), table);
        EachChunk<T>(s, [&](const Rows& rows, int n, uint8_t* out) { RootByteChunk<Table>(table, rows, n, out); });
        return;
      }
    }
    EachChunk<T>(s, [&](const Rows& rows, int n, uint8_t* out) {
      ValueChunk<T, Table, Count, Rss>(ctx, rows, n, out, nullptr);
    });
  }
}

template <class T, const double* Table, int Count, bool Rss>
void RangePass(const RasterContext& ctx, const Scan& s, PixelRange& range) {
  EachChunk<T>(s, [&](const Rows& rows, int n, uint8_t* out) {
    ValueChunk<T, Table, Count, Rss>(ctx, rows, n, out, &range);
  });
}

// The driver's scan: prep; with DoNormal a pre-pass for the range, post and
// prep again; the main pass; post, also after a failure.
template <class T, const double* Table, int Count, bool Rss>
int32_t Run(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src, FilterKernel* kernel) {
  int32_t rc = RASTER_PrepFilter(ctx, desc, dst, src, kernel);
  if (rc == 0) {
    const Scan s = ScanOf(*ctx, dst, src);
    if (ctx->post.DoNormal != 0) {
      ctx->post.DoNormal = 0;
      PixelRange range{DBL_MAX, -DBL_MAX};
      RangePass<T, Table, Count, Rss>(*ctx, s, range);
      ctx->post.DoNormal = 1;
      const double top = desc->bitsPerSample == 16 ? 65535.0 : 255.0;
      if (range.high > range.low) {
        ctx->scale = top / (range.high - range.low);
        ctx->offset = -ctx->scale * range.low;
      } else {
        ctx->scale = 0.0;
        ctx->offset = top;
      }
      rc = RASTER_PostFilter(ctx, desc, dst, src, kernel);
      if (rc == 0) rc = RASTER_PrepFilter(ctx, desc, dst, src, kernel);
    }
    if (rc == 0) StorePass<T, Table, Count, Rss>(*ctx, ScanOf(*ctx, dst, src));
  }
  const int32_t last = RASTER_PostFilter(ctx, desc, dst, src, kernel);
  return rc != 0 ? rc : last;
}

template <class T>
int32_t RunDepth(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src, FilterKernel* kernel,
                 uint32_t type, bool rss) {
  switch (type) {
    case EDGE_TYPE_ROBERTS:
      return rss ? Run<T, kRoberts, 2, true>(ctx, desc, dst, src, kernel)
                 : Run<T, kRoberts, 2, false>(ctx, desc, dst, src, kernel);
    case EDGE_TYPE_PREWITT:
      return rss ? Run<T, kPrewitt, 2, true>(ctx, desc, dst, src, kernel)
                 : Run<T, kPrewitt, 2, false>(ctx, desc, dst, src, kernel);
    case EDGE_TYPE_SOBEL:
      return rss ? Run<T, kSobel, 2, true>(ctx, desc, dst, src, kernel)
                 : Run<T, kSobel, 2, false>(ctx, desc, dst, src, kernel);
    default:
      return Run<T, kLaplacian, 1, false>(ctx, desc, dst, src, kernel);
  }
}

}  // namespace

// Everything below is inlined into this function, built for AVX2 and for the
// baseline; both round every double operation alike (no contraction).
__attribute__((flatten, target_clones("avx2", "default"))) int32_t RunEdgeRows(
    RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src, FilterKernel* kernel, uint32_t type,
    bool rss) {
  return desc->bitsPerSample == 8 ? RunDepth<uint8_t>(ctx, desc, dst, src, kernel, type, rss)
                                  : RunDepth<uint16_t>(ctx, desc, dst, src, kernel, type, rss);
}

}  // namespace mvedge
