// Row loops of the arithmetic operations: the same rules as the exported
// procedures, without a call per pixel. Without post-processing the integral
// operations run in integers, which store the same bits as their doubles;
// samples go in blocks of a fixed count, which the compiler turns into
// vector code for the baseline processor, AVX2 and AVX-512. At 8 bits per
// sample the other operations of a large image look their stored values up
// in a table the rules fill once.
#include "arith_rows.h"

#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "arith_rules.h"

namespace mvcomposite {
namespace {

constexpr size_t kBlock = 64;

// The stored sample of one source sample a, with the operand sample b when
// the pixel is inside the operand.
template <Op op, class T, bool kPost>
inline T StoredInside(const RasterContext& ctx, uint32_t a, uint32_t b) {
  if constexpr (kIntegral<op> && !kPost) {
    return Store<op, T>(IntegralInside<op, T>(a, b));
  } else {
    const double v = Inside<op, T>(a, b);
    return Store<op, T>(kPost ? RasterPostProcess(ctx, v) : v);
  }
}

template <Op op, class T, bool kPost>
inline T StoredOutside(const RasterContext& ctx, uint32_t a) {
  if constexpr (kIntegral<op> && !kPost) {
    return Store<op, T>(IntegralOutside<op, T>(a));
  } else {
    const double v = Outside<op, T>(a);
    return Store<op, T>(kPost ? RasterPostProcess(ctx, v) : v);
  }
}

// n samples; n is kBlock in the loops' main part, so the compiler knows it.
template <Op op, class T, bool kPost>
inline void InsideSamples(const RasterContext& ctx, const uint8_t* __restrict src, const uint8_t* __restrict operand,
                          uint8_t* __restrict dst, size_t n) {
  using mvraster::LoadSample;
  for (size_t i = 0; i < n; ++i)
    mvraster::StoreSample<T>(dst + i * sizeof(T), StoredInside<op, T, kPost>(ctx, LoadSample<T>(src + i * sizeof(T)),
                                                                              LoadSample<T>(operand + i * sizeof(T))));
}

template <Op op, class T, bool kPost>
inline void OutsideSamples(const RasterContext& ctx, const uint8_t* __restrict src, uint8_t* __restrict dst, size_t n) {
  for (size_t i = 0; i < n; ++i)
    mvraster::StoreSample<T>(dst + i * sizeof(T),
                             StoredOutside<op, T, kPost>(ctx, mvraster::LoadSample<T>(src + i * sizeof(T))));
}

// Runs samples(i, n) over [0, count) in whole blocks of kBlock samples, so
// that the compiler knows n, the last block moved back to end at count
// (samples stored twice get the same value again); runs shorter than a
// block go sample by sample.
template <class Samples>
inline void InBlocks(size_t count, const Samples& samples) {
  if (count < kBlock) {
    samples(0, count);
    return;
  }
  size_t i = 0;
  // Four blocks a turn keep more lines in flight.
  for (; i + 4 * kBlock <= count; i += 4 * kBlock) {
    samples(i, kBlock);
    samples(i + kBlock, kBlock);
    samples(i + 2 * kBlock, kBlock);
    samples(i + 3 * kBlock, kBlock);
  }
  for (; i + kBlock <= count; i += kBlock) samples(i, kBlock);
  if (i < count) samples(count - kBlock, kBlock);
}

// Samples [head, ...) of a run in whole blocks, each computed into a line
// aside and written with non-temporal stores, which need not read the
// destination's lines first; returns where the blocks end. dst + head lies
// on a cache-line boundary. Every value is computed before it is stored.
template <Op op, class T, bool kPost>
inline size_t StreamBlocks(const RasterContext& ctx, const uint8_t* src, const uint8_t* operand, uint8_t* dst,
                           size_t head, size_t count) {
  constexpr size_t kBytes = kBlock * sizeof(T);
  size_t i = head;
  for (; i + kBlock <= count; i += kBlock) {
    alignas(64) uint8_t line[kBytes];
    InsideSamples<op, T, kPost>(ctx, src + i * sizeof(T), operand + i * sizeof(T), line, kBlock);
    for (size_t j = 0; j < kBytes; j += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i * sizeof(T) + j),
                       _mm_load_si128(reinterpret_cast<const __m128i*>(line + j)));
  }
  _mm_sfence();
  return i;
}

template <Op op, class T, bool kPost, bool kStream = false>
inline void Row(const RasterContext& context, const uint8_t*, const uint8_t* src, const uint8_t* operand,
                uint8_t* dst, size_t nInside, size_t nOutside) {
  const RasterContext ctx = context;  // a copy no store can change
  // Long runs first go up to a cache-line boundary of the destination, so
  // that no vector store of the blocks is split across two lines.
  size_t head = (0 - reinterpret_cast<uintptr_t>(dst)) % 64 / sizeof(T);
  if (nInside < kBlock + head) head = 0;
  InsideSamples<op, T, kPost>(ctx, src, operand, dst, head);
  if (kStream && (reinterpret_cast<uintptr_t>(dst) + head * sizeof(T)) % 64 == 0 && nInside >= 2 * kBlock + head) {
    const size_t end = StreamBlocks<op, T, kPost>(ctx, src, operand, dst, head, nInside);
    InsideSamples<op, T, kPost>(ctx, src + end * sizeof(T), operand + end * sizeof(T), dst + end * sizeof(T),
                                nInside - end);
  } else {
    InBlocks(nInside - head, [&, s = src + head * sizeof(T), o = operand + head * sizeof(T),
                              d = dst + head * sizeof(T)](size_t i, size_t n) {
      InsideSamples<op, T, kPost>(ctx, s + i * sizeof(T), o + i * sizeof(T), d + i * sizeof(T), n);
    });
  }
  src += nInside * sizeof(T);
  dst += nInside * sizeof(T);
  InBlocks(nOutside, [&](size_t i, size_t n) {
    OutsideSamples<op, T, kPost>(ctx, src + i * sizeof(T), dst + i * sizeof(T), n);
  });
}

// 8-bit samples through a StoredTable.
inline void TableRow(const RasterContext&, const uint8_t* table, const uint8_t* src, const uint8_t* operand,
                     uint8_t* dst, size_t nInside, size_t nOutside) {
  for (size_t i = 0; i < nInside; ++i) dst[i] = table[src[i] * 256u + operand[i]];
  for (size_t i = 0; i < nOutside; ++i) dst[nInside + i] = table[65536u + src[nInside + i]];
}

template <Op op, bool kPost>
void FillTable(const RasterContext& ctx, uint8_t* table) {
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) table[a * 256 + b] = StoredInside<op, uint8_t, kPost>(ctx, a, b);
    table[65536 + a] = StoredOutside<op, uint8_t, kPost>(ctx, a);
  }
}

#define MV_AVX2 __attribute__((target("avx2"), flatten))
#define MV_AVX512 __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,avx2"), flatten))

template <Op op, class T, bool kPost, bool kStream = false>
MV_AVX2 void RowAvx2(const RasterContext& ctx, const uint8_t* table, const uint8_t* src, const uint8_t* operand,
                     uint8_t* dst, size_t nInside, size_t nOutside) {
  Row<op, T, kPost, kStream>(ctx, table, src, operand, dst, nInside, nOutside);
}

template <Op op, class T, bool kPost, bool kStream = false>
MV_AVX512 void RowAvx512(const RasterContext& ctx, const uint8_t* table, const uint8_t* src, const uint8_t* operand,
                         uint8_t* dst, size_t nInside, size_t nOutside) {
  Row<op, T, kPost, kStream>(ctx, table, src, operand, dst, nInside, nOutside);
}

enum Level { kBase, kAvx2, kAvx512, kLevels };

// MV_SIMD=sse2 keeps to the baseline loops, MV_SIMD=avx2 stops at AVX2, so
// that tests cover every build.
Level SimdLevel() {
  const char* asked = std::getenv("MV_SIMD");
  if (asked != nullptr && std::strcmp(asked, "sse2") == 0) return kBase;
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
  if (avx512 && (asked == nullptr || std::strcmp(asked, "avx2") != 0)) return kAvx512;
  return __builtin_cpu_supports("avx2") ? kAvx2 : kBase;
}

// The loops of every operation of one depth and kind of post-processing,
// for each level.
template <class T, bool kPost, size_t... I>
constexpr std::array<std::array<ArithRow, kLevels>, sizeof...(I)> RowTable(std::index_sequence<I...>) {
  return {{{Row<static_cast<Op>(I), T, kPost>, RowAvx2<static_cast<Op>(I), T, kPost>,
            RowAvx512<static_cast<Op>(I), T, kPost>}...}};
}

template <class T, bool kPost>
constexpr auto kRows = RowTable<T, kPost>(std::make_index_sequence<kOpCount>{});

// The same without post-processing, streaming the destination.
template <class T, size_t... I>
constexpr std::array<std::array<ArithRow, kLevels>, sizeof...(I)> StreamRowTable(std::index_sequence<I...>) {
  return {{{Row<static_cast<Op>(I), T, false, true>, RowAvx2<static_cast<Op>(I), T, false, true>,
            RowAvx512<static_cast<Op>(I), T, false, true>}...}};
}

template <class T>
constexpr auto kStreamRows = StreamRowTable<T>(std::make_index_sequence<kOpCount>{});

// Destinations from this size on would not stay in the caches anyway.
constexpr int64_t kStreamBytes = int64_t{8} << 20;

template <bool kPost, size_t... I>
constexpr std::array<void (*)(const RasterContext&, uint8_t*), sizeof...(I)> FillTable(std::index_sequence<I...>) {
  return {FillTable<static_cast<Op>(I), kPost>...};
}

// A table is worth its 65536 evaluations on images of a million samples.
constexpr int64_t kTableSamples = int64_t{1} << 20;

}  // namespace

ArithRow ArithRowFor(int32_t operation, int bitsPerSample, const RasterContext& ctx, int64_t samples,
                     StoredTable* table) {
  if (operation < 0 || operation >= kOpCount) return nullptr;
  const tag_POSTPROC& p = ctx.post;
  const bool post = p.DoABSPrep != 0 || p.DoLinear != 0 || p.DoABSPost != 0 || p.DoClip != 0;
  const Op op = static_cast<Op>(operation);
  const bool integral = op != kRSS && op != kPow && op != kLog && op != kAtan && op != kDiv && op != kMod;
  if (bitsPerSample == 8 && (post || !integral) && samples >= kTableSamples) {
    table->reset(new (std::nothrow) uint8_t[65536 + 256]);
    if (*table == nullptr) return nullptr;
    static constexpr auto kFillPost = FillTable<true>(std::make_index_sequence<kOpCount>{});
    static constexpr auto kFill = FillTable<false>(std::make_index_sequence<kOpCount>{});
    (post ? kFillPost : kFill)[operation](ctx, table->get());
    return TableRow;
  }
  const Level level = SimdLevel();
  const bool stream = !post && samples * (bitsPerSample / 8) >= kStreamBytes;
  if (bitsPerSample == 8)
    return (stream ? kStreamRows<uint8_t> : post ? kRows<uint8_t, true> : kRows<uint8_t, false>)[operation][level];
  if (bitsPerSample == 16)
    return (stream ? kStreamRows<uint16_t> : post ? kRows<uint16_t, true> : kRows<uint16_t, false>)[operation][level];
  return nullptr;
}

}  // namespace mvcomposite
