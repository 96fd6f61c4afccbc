// 3 x 3 and 5 x 5 medians a row at a time with selection networks of
// minimum and maximum operations, many pixels per vector. A selection network
// picks the same value as the walk over the counts: the 5th of 9, the 13th
// of 25.
//
// Each column of the window's height is sorted once, in registers, for all
// the windows that share it; a window's other columns are that vector of
// sorted columns and the next one with their lanes moved along. A network
// made for sorted columns then picks the median of each window.
#include <algorithm>
#include <array>
#include <utility>

#include "fastscan/finish.h"
#include "fastscan/simd.h"
#include "smooth_rows.h"

namespace mvsmooth {
namespace {

using fastscan::Frame;
// One exchange: the smaller value to the first element, the larger to the
// second.
using Step = std::pair<int, int>;

// Sorting networks for a column: rank 0 the smallest.
constexpr std::array<Step, 3> kSort3 = {{{0, 1}, {0, 2}, {1, 2}}};
constexpr std::array<Step, 9> kSort5 = {{{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3}, {0, 2}, {1, 4}, {1, 3}, {1, 2}}};

// The medians of windows whose columns are sorted; element 3c + r (5c + r)
// is rank r of window column c. Both were checked on every zero-one window
// with sorted columns, so they hold on every window with sorted columns
// (a network commutes with every rising map, which keeps columns sorted).
// 3 x 3: the median of the largest low, the middle middle and the smallest
// high; element 4 then holds it.
constexpr std::array<Step, 10> kMedian9 = {{
    {0, 3}, {3, 6}, {5, 8}, {2, 5}, {1, 4}, {4, 7}, {1, 4}, {6, 4}, {4, 2}, {6, 4},
}};
// 5 x 5: the rows sorted across the columns, then a median-of-25 network,
// less every exchange the median does not need: 64 exchanges, 104 minimum
// and maximum operations (the compiler drops the halves no later exchange
// reads); element 18 then holds the median.
constexpr std::array<Step, 64> kMedian25 = {{
    {0, 5},   {15, 20}, {1, 6},   {16, 21}, {2, 7},   {17, 22}, {3, 8},   {18, 23}, {19, 24}, {10, 20},
    {0, 10},  {5, 20},  {11, 21}, {6, 21},  {6, 16},  {12, 17}, {2, 17},  {2, 12},  {7, 22},  {7, 17},
    {3, 18},  {8, 23},  {8, 13},  {14, 19}, {9, 14},  {5, 3},   {11, 6},  {15, 6},  {9, 10},  {18, 16},
    {20, 18}, {21, 13}, {14, 19}, {3, 17},  {3, 6},   {20, 8},  {18, 1},  {22, 24}, {22, 16}, {23, 2},
    {21, 4},  {21, 14}, {20, 12}, {10, 4},  {17, 1},  {9, 23},  {7, 23},  {10, 18}, {17, 8},  {6, 10},
    {22, 8},  {10, 17}, {22, 18}, {10, 22}, {10, 23}, {18, 23}, {17, 23}, {17, 22}, {18, 21}, {17, 18},
    {22, 21}, {18, 12}, {22, 12}, {22, 18},
}};

template <int K>
struct Window;
template <>
struct Window<3> {
  static constexpr const auto& kSort = kSort3;
  static constexpr const auto& kMedian = kMedian9;
  static constexpr int kAt = 4;
};
template <>
struct Window<5> {
  static constexpr const auto& kSort = kSort5;
  static constexpr const auto& kMedian = kMedian25;
  static constexpr int kAt = 18;
};

// Runs the network's exchanges over p.
template <const auto& kNetwork, class X, size_t... E>
inline void Exchange(X* p, std::index_sequence<E...>) {
  auto exchange = [p](int a, int b) {
    const X low = fastscan::Min(p[a], p[b]);
    p[b] = fastscan::Max(p[a], p[b]);
    p[a] = low;
  };
  (exchange(kNetwork[E].first, kNetwork[E].second), ...);
}
template <const auto& kNetwork, class X>
inline void Exchange(X* p) {
  Exchange<kNetwork>(p, std::make_index_sequence<kNetwork.size()>());
}

// The source row the next window row brings in and that row's pixels,
// asked for a row ahead while the loop goes along the row: each row starts
// a new page, where the processor's own prefetch stops.
template <class T>
class NextRows {
 public:
  NextRows(const Frame& f, int64_t y, const T* out) {
    const bool last = y + 1 >= f.y1;
    src_ = reinterpret_cast<const uint8_t*>(last ? f.SrcRow<T>(y + f.hh) : f.SrcRow<T>(y + 1 + f.hh));
    dst_ = reinterpret_cast<const uint8_t*>(last ? out : f.DstRow<T>(y + 1));
  }
  // At the start of each cache line from element i on. Inlined whole: a
  // call split off to hold only the prefetches counts as free of effects
  // and is dropped.
  [[gnu::always_inline]] void Fetch(size_t i) const {
    if ((i * sizeof(T)) % 64 == 0) {
      __builtin_prefetch(src_ + i * sizeof(T), 0, 3);
      __builtin_prefetch(dst_ + i * sizeof(T), 1, 3);
    }
  }

 private:
  const uint8_t* src_;
  const uint8_t* dst_;
};

// K x K windows, K = 3 or 5.
template <class I, class T, int K>
class SortedColumnsMedian {
 public:
  using V = fastscan::VecFor<I, T>;
  static constexpr size_t kL = fastscan::kLanesOf<V>;
  using Columns = std::array<V, K>;  // rank r of the columns of every lane

  explicit SortedColumnsMedian(const Frame& f) : f_(f) {}

  void Start() {}

  void Row(int64_t y, T* out) {
    const T* rows[K];
#pragma GCC unroll 5
    for (int r = 0; r < K; ++r) rows[r] = f_.SrcRow<T>(y - K / 2 + r);
    const NextRows<T> next(f_, y, out);
    const size_t n = f_.n(), span = f_.span();
    size_t i = 0;
    Columns now = Sorted(rows, 0);
    // Vectors whose next vector of columns lies inside the row.
    for (; i + 2 * kL <= span; i += kL) {
      next.Fetch(i);
      const Columns later = Sorted(rows, i + kL);
      V p[K * K];
      Spread(p, now, later, std::make_index_sequence<K>());
      Store(out + i, p);
      now = later;
    }
    // The rest, each vector from its own columns; the last one ends at n.
    for (; i < n; i += kL) {
      const size_t at = std::min(i, n - kL);
      V p[K * K];
#pragma GCC unroll 5
      for (int c = 0; c < K; ++c) {
        const Columns column = Sorted(rows, at + c);
#pragma GCC unroll 5
        for (int r = 0; r < K; ++r) p[c * K + r] = column[r];
      }
      Store(out + at, p);
    }
  }

 private:
  // The columns from i on, sorted.
  static Columns Sorted(const T* const* rows, size_t i) {
    Columns v;
#pragma GCC unroll 5
    for (int r = 0; r < K; ++r) v[r] = fastscan::Load<V>(rows[r] + i);
    Exchange<Window<K>::kSort>(v.data());
    return v;
  }

  // Window column c of every lane: the columns c further on.
  template <size_t... C>
  static void Spread(V* p, const Columns& now, const Columns& later, std::index_sequence<C...>) {
    auto column = [&](auto c) {
#pragma GCC unroll 5
      for (int r = 0; r < K; ++r) {
        if constexpr (c == 0) {
          p[r] = now[r];
        } else {
          p[c * K + r] = fastscan::LanesFrom<c>(now[r], later[r]);
        }
      }
    };
    (column(std::integral_constant<size_t, C>{}), ...);
  }

  // The medians of the windows whose sorted columns p holds.
  static void Store(T* out, V* p) {
    Exchange<Window<K>::kMedian>(p);
    fastscan::Store(out, p[Window<K>::kAt]);
  }

  const Frame& f_;
};

template <class I, class T, int K>
int32_t RunWindow(RasterContext& ctx, const Frame& f) {
  SortedColumnsMedian<I, T, K> median(f);
  return fastscan::RunRows<I, T, T, fastscan::Finish::kTable>(ctx, f, median);
}

template <class I>
int32_t Run(RasterContext& ctx, const Frame& f) {
  const bool nine = f.kw == 3;
  if (f.bytes == 1) return nine ? RunWindow<I, uint8_t, 3>(ctx, f) : RunWindow<I, uint8_t, 5>(ctx, f);
  return nine ? RunWindow<I, uint16_t, 3>(ctx, f) : RunWindow<I, uint16_t, 5>(ctx, f);
}

FASTSCAN_VARIANTS(int32_t, RunMedianNetwork, Run, (RasterContext & ctx, const Frame& f), (ctx, f))

}  // namespace

int32_t MedianNetworkRows(RasterContext& ctx, const Frame& f) { return RunMedianNetwork(ctx, f); }

}  // namespace mvsmooth
