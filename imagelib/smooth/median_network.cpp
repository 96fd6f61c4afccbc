// 3 x 3 and 5 x 5 medians a row at a time with selection networks of
// minimum and maximum operations, many pixels per vector. A selection network
// picks the same value as the walk over the counts: the 5th of 9, the 13th
// of 25.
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

// 3 x 3: each column sorted (low, middle, high) once for the three windows
// that share it; the median of the window is then the median of the largest
// low, the middle middle and the smallest high.
template <class I, class T>
class Median9 {
 public:
  using V = fastscan::VecFor<I, T>;

  explicit Median9(const Frame& f) : f_(f), span_(f.span()) {}

  bool Acquire(fastscan::WorkBlock& work) {
    const size_t bytes = 3 * span_ * sizeof(T);
    if (!work.Acquire({bytes})) return false;
    low_ = work.Take<T>(bytes);
    middle_ = low_ + span_;
    high_ = middle_ + span_;
    return true;
  }

  void Start() {}

  void Row(int64_t y, T* out) {
    const T* r0 = f_.SrcRow<T>(y - 1);
    const T* r1 = f_.SrcRow<T>(y);
    const T* r2 = f_.SrcRow<T>(y + 1);
    fastscan::ForChunks<V>(span_, [&](auto one, size_t i) {
      using X = decltype(one);
      const X a = Load<X>(r0 + i), b = Load<X>(r1 + i), c = Load<X>(r2 + i);
      const X lo = Min(a, b), hi = Max(a, b);
      Store(low_ + i, Min(lo, c));
      const X rest = Max(lo, c);
      Store(middle_ + i, Min(hi, rest));
      Store(high_ + i, Max(hi, rest));
    });
    fastscan::ForChunks<V>(f_.n(), [&](auto one, size_t i) {
      using X = decltype(one);
      const X lows = Max(Max(Load<X>(low_ + i), Load<X>(low_ + i + 1)), Load<X>(low_ + i + 2));
      const X middles = Median3(Load<X>(middle_ + i), Load<X>(middle_ + i + 1), Load<X>(middle_ + i + 2));
      const X highs = Min(Min(Load<X>(high_ + i), Load<X>(high_ + i + 1)), Load<X>(high_ + i + 2));
      Store(out + i, Median3(lows, middles, highs));
    });
  }

 private:
  const Frame& f_;
  size_t span_;
  T* low_ = nullptr;
  T* middle_ = nullptr;
  T* high_ = nullptr;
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
