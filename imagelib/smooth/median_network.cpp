// 3 x 3 and 5 x 5 medians a row at a time with selection networks of
// minimum and maximum operations, many pixels per vector. A selection network
// picks the same value as the walk over the counts: the 5th of 9, the 13th
// of 25.
#include <algorithm>
#include <array>
#include <utility>

#include "fastscan/finish.h"
#include "fastscan/simd.h"
#include "fastscan/workblock.h"
#include "smooth_rows.h"

namespace mvsmooth {
namespace {

using fastscan::Frame;
using fastscan::Load;
using fastscan::Max;
using fastscan::Min;
using fastscan::Store;

template <class X>
X Median3(X a, X b, X c) {
  return Max(Min(a, b), Min(Max(a, b), c));
}

// The three samples of each column, sorted.
template <class X>
struct SortedColumns {
  X low, middle, high;
};

// Columns i, i + 1, ... of rows r0, r1, r2, one a lane.
template <class X, class T>
SortedColumns<X> SortColumns(const T* r0, const T* r1, const T* r2, size_t i) {
  const X a = Load<X>(r0 + i), b = Load<X>(r1 + i), c = Load<X>(r2 + i);
  const X lo = Min(a, b), hi = Max(a, b), rest = Max(lo, c);
  return {Min(lo, c), Min(hi, rest), Max(hi, rest)};
}

// The sorted columns S further on, from those of one vector and the next.
template <size_t S, class X>
SortedColumns<X> Further(const SortedColumns<X>& now, const SortedColumns<X>& next) {
  return {fastscan::LanesFrom<S>(now.low, next.low), fastscan::LanesFrom<S>(now.middle, next.middle),
          fastscan::LanesFrom<S>(now.high, next.high)};
}

// The median of three sorted columns: the median of the largest low, the
// middle middle and the smallest high.
template <class X>
X MedianOfColumns(const SortedColumns<X>& c0, const SortedColumns<X>& c1, const SortedColumns<X>& c2) {
  const X lows = Max(Max(c0.low, c1.low), c2.low);
  const X middles = Median3(c0.middle, c1.middle, c2.middle);
  const X highs = Min(Min(c0.high, c1.high), c2.high);
  return Median3(lows, middles, highs);
}

// 3 x 3: each column sorted once, in registers, for the three windows that
// share it; the vector of the columns one and two further on comes from that
// vector and the next by moving lanes.
template <class I, class T>
class Median9 {
 public:
  using V = fastscan::VecFor<I, T>;
  static constexpr size_t kL = fastscan::kLanesOf<V>;

  explicit Median9(const Frame& f) : f_(f) {}

  bool Acquire(fastscan::WorkBlock&) { return true; }

  void Start() {}

  void Row(int64_t y, T* out) {
    const T* r0 = f_.SrcRow<T>(y - 1);
    const T* r1 = f_.SrcRow<T>(y);
    const T* r2 = f_.SrcRow<T>(y + 1);
    // The row the next window row brings in, and its pixels: asked for a
    // row ahead, as each row starts a new page where the processor's own
    // prefetch stops.
    const bool last = y + 1 >= f_.y1;
    const auto* ahead = reinterpret_cast<const uint8_t*>(last ? r2 : f_.SrcRow<T>(y + 2));
    const auto* aheadOut = reinterpret_cast<const uint8_t*>(last ? out : f_.DstRow<T>(y + 1));
    const size_t n = f_.n(), span = f_.span();
    size_t i = 0;
    SortedColumns<V> now = SortColumns<V>(r0, r1, r2, 0);
    // Vectors whose next vector's columns lie inside the row.
    for (; i + 2 * kL <= span; i += kL) {
      if ((i * sizeof(T)) % 64 == 0) {
        __builtin_prefetch(ahead + i * sizeof(T), 0, 3);
        __builtin_prefetch(aheadOut + i * sizeof(T), 1, 3);
      }
      const SortedColumns<V> next = SortColumns<V>(r0, r1, r2, i + kL);
      Store(out + i, MedianOfColumns(now, Further<1>(now, next), Further<2>(now, next)));
      now = next;
    }
    // The rest, each vector from its own columns; the last one ends at n.
    for (; i < n; i += kL) {
      const size_t at = std::min(i, n - kL);
      Store(out + at, MedianOfColumns(SortColumns<V>(r0, r1, r2, at), SortColumns<V>(r0, r1, r2, at + 1),
                                      SortColumns<V>(r0, r1, r2, at + 2)));
    }
  }

 private:
  const Frame& f_;
};

// The median-of-25 network (99 exchanges; proven on all 2^25 zero-one
// inputs, so on all inputs): afterwards element 12 holds the median.
constexpr std::array<std::pair<int, int>, 99> kNetwork25 = {{
    {0, 1},   {3, 4},   {2, 4},   {2, 3},   {6, 7},   {5, 7},   {5, 6},   {9, 10},  {8, 10},  {8, 9},
    {12, 13}, {11, 13}, {11, 12}, {15, 16}, {14, 16}, {14, 15}, {18, 19}, {17, 19}, {17, 18}, {21, 22},
    {20, 22}, {20, 21}, {23, 24}, {2, 5},   {3, 6},   {0, 6},   {0, 3},   {4, 7},   {1, 7},   {1, 4},
    {11, 14}, {8, 14},  {8, 11},  {12, 15}, {9, 15},  {9, 12},  {13, 16}, {10, 16}, {10, 13}, {20, 23},
    {17, 23}, {17, 20}, {21, 24}, {18, 24}, {18, 21}, {19, 22}, {8, 17},  {9, 18},  {0, 18},  {0, 9},
    {10, 19}, {1, 19},  {1, 10},  {11, 20}, {2, 20},  {2, 11},  {12, 21}, {3, 21},  {3, 12},  {13, 22},
    {4, 22},  {4, 13},  {14, 23}, {5, 23},  {5, 14},  {15, 24}, {6, 24},  {6, 15},  {7, 16},  {7, 19},
    {13, 21}, {15, 23}, {7, 13},  {7, 15},  {1, 9},   {3, 11},  {5, 17},  {11, 17}, {9, 17},  {4, 10},
    {6, 12},  {7, 14},  {4, 6},   {4, 7},   {12, 14}, {10, 14}, {6, 7},   {10, 12}, {6, 10},  {6, 17},
    {12, 17}, {7, 17},  {7, 10},  {12, 18}, {7, 12},  {10, 18}, {12, 20}, {10, 20}, {10, 12},
}};

template <class X, size_t... K>
void RunNetwork25(X (&p)[25], std::index_sequence<K...>) {
  auto exchange = [&p](int a, int b) {
    const X lo = Min(p[a], p[b]);
    p[b] = Max(p[a], p[b]);
    p[a] = lo;
  };
  (exchange(kNetwork25[K].first, kNetwork25[K].second), ...);
}

// 5 x 5: the network over the 25 samples of each window.
template <class I, class T>
class Median25 {
 public:
  using V = fastscan::VecFor<I, T>;

  explicit Median25(const Frame& f) : f_(f) {}

  bool Acquire(fastscan::WorkBlock&) { return true; }

  void Start() {}

  void Row(int64_t y, T* out) {
    const T* rows[5];
    for (int r = 0; r < 5; ++r) rows[r] = f_.SrcRow<T>(y - 2 + r);
    fastscan::ForChunks<V>(f_.n(), [&](auto one, size_t i) {
      using X = decltype(one);
      X p[25];
      for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) p[r * 5 + c] = Load<X>(rows[r] + i + c);
      }
      RunNetwork25(p, std::make_index_sequence<kNetwork25.size()>());
      Store(out + i, p[12]);
    });
  }

 private:
  const Frame& f_;
};

template <class I, class T, template <class, class> class Network>
int32_t RunNetwork(RasterContext& ctx, const Frame& f) {
  fastscan::WorkBlock work;
  Network<I, T> network(f);
  if (!network.Acquire(work)) return -3;
  return fastscan::RunRows<I, T, T, fastscan::Finish::kTable>(ctx, f, network);
}

template <class I>
int32_t Run(RasterContext& ctx, const Frame& f) {
  const bool nine = f.kw == 3;
  if (f.bytes == 1) return nine ? RunNetwork<I, uint8_t, Median9>(ctx, f) : RunNetwork<I, uint8_t, Median25>(ctx, f);
  return nine ? RunNetwork<I, uint16_t, Median9>(ctx, f) : RunNetwork<I, uint16_t, Median25>(ctx, f);
}

FASTSCAN_VARIANTS(int32_t, RunMedianNetwork, Run, (RasterContext & ctx, const Frame& f), (ctx, f))

}  // namespace

int32_t MedianNetworkRows(RasterContext& ctx, const Frame& f) { return RunMedianNetwork(ctx, f); }

}  // namespace mvsmooth
