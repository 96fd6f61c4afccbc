// Box average a row at a time. Each source row's sums across kw columns are
// formed once (directly for narrow windows, else as differences of running
// sums) and kept for the kh lines that use them; the window totals follow the
// lines down, one row of sums entering and one leaving. All sums are of
// integers in unsigned lanes: wrapping differences of them are exact once the
// result fits, so each total equals the driver's running double.
#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "fastscan/finish.h"
#include "fastscan/simd.h"
#include "fastscan/workblock.h"
#include "smooth_rows.h"

namespace mvsmooth {
namespace {

using fastscan::Frame;
using fastscan::Load;
using fastscan::Store;

// T: source samples; H: sums across a row; S: window totals (both unsigned,
// 16 bits when they fit). The computed row holds the totals as Raw.
template <class I, class T, class H, class S>
class BoxSums {
 public:
  using Raw = std::conditional_t<sizeof(S) == 2, uint16_t, int32_t>;
  using VH = fastscan::VecFor<I, H>;
  using VS = fastscan::VecFor<I, S>;
  // Windows up to this wide add their samples directly.
  static constexpr int kDirectColumns = 5;

  explicit BoxSums(const Frame& f)
      : f_(f), n_(f.n()), span_(f.span()), stride_(span_ + 1 + fastscan::kLanesOf<VH>) {}

  bool Acquire(fastscan::WorkBlock& work) {
    // kh + 1 rows of sums (one of them free for the next row), the running
    // sums of one source row and the totals.
    const size_t ring = static_cast<size_t>(f_.kh + 1) * stride_ * sizeof(H);
    const size_t pointers = static_cast<size_t>(f_.kh + 1) * sizeof(H*);
    const size_t totals = (n_ + fastscan::kLanesOf<VS>) * sizeof(S);
    if (!work.Acquire({ring, stride_ * sizeof(H), totals, pointers})) return false;
    H* rows = work.Take<H>(ring);
    running_ = work.Take<H>(stride_ * sizeof(H));
    totals_ = work.Take<S>(totals);
    ring_ = work.Take<H*>(pointers);
    for (int64_t r = 0; r <= f_.kh; ++r) ring_[r] = rows + static_cast<size_t>(r) * stride_;
    return true;
  }

  void Start() { started_ = false; }

  void Row(int64_t y, Raw* out) {
    const int64_t top = y - f_.hh;  // first source row of the window
    if (!started_) {
      std::fill_n(totals_, n_, S{0});
      for (int64_t r = 0; r < f_.kh; ++r) {
        Across(f_.SrcRow<T>(top + r), ring_[r]);
        Update(ring_[r], nullptr);
      }
      first_ = 0;
      started_ = true;
    } else {
      // The free row takes the entering source row; the leaving one is freed.
      H* entering = ring_[f_.kh];
      H* leaving = ring_[first_];
      Across(f_.SrcRow<T>(top + f_.kh - 1), entering);
      Update(entering, leaving);
      ring_[first_] = entering;
      ring_[f_.kh] = leaving;
      first_ = (first_ + 1) % static_cast<size_t>(f_.kh);
    }
    std::memcpy(out, totals_, n_ * sizeof(S));  // totals below 2^31: the same bits as Raw
  }

 private:
  // sums[i] := the sum of src[i .. i + kw - 1], for the n windows of a row.
  void Across(const T* src, H* sums) {
    const int64_t kw = f_.kw;
    if (kw <= kDirectColumns) {
      fastscan::WithCount<kDirectColumns>(static_cast<int>(kw), [&](auto count) {
        fastscan::ForChunks<VH>(n_, [&](auto one, size_t i) {
          using X = decltype(one);
          X total = fastscan::Convert<H>(fastscan::LoadLike<X>(src + i));
          for (int c = 1; c < count(); ++c) total += fastscan::Convert<H>(fastscan::LoadLike<X>(src + i + c));
          Store(sums + i, total);
        });
      });
      return;
    }
    // running[c + 1] := src[0] + ... + src[c]; running[0] = 0.
    H* running = running_ + 1;
    running_[0] = 0;
    VH carry{};
    H last = 0;
    fastscan::ForSplit<VH, H>(span_, [&](auto one, size_t i) {
      using X = decltype(one);
      if constexpr (fastscan::kScalar<X>) {
        last = static_cast<H>(last + src[i]);
        running[i] = last;
      } else {
        const VH v = fastscan::RunningSum(fastscan::Convert<H>(fastscan::LoadLike<X>(src + i))) + carry;
        Store(running + i, v);
        carry = fastscan::LastLane(v);
        last = v[fastscan::kLanesOf<VH> - 1];
      }
    });
    fastscan::ForChunks<VH>(n_, [&](auto one, size_t i) {
      using X = decltype(one);
      Store(sums + i, static_cast<X>(Load<X>(running_ + i + kw) - Load<X>(running_ + i)));
    });
  }

  // totals += entering - leaving (leaving may be absent).
  void Update(const H* entering, const H* leaving) {
    fastscan::ForPadded<VS>(n_, [&](auto one, size_t i) {
      using X = decltype(one);
      X t = static_cast<X>(Load<X>(totals_ + i) + fastscan::Convert<S>(fastscan::LoadLike<X>(entering + i)));
      if (leaving != nullptr) t = static_cast<X>(t - fastscan::Convert<S>(fastscan::LoadLike<X>(leaving + i)));
      Store(totals_ + i, t);
    });
  }

  const Frame& f_;
  size_t n_;
  size_t span_;
  size_t stride_;        // elements from one work row to the next
  H** ring_ = nullptr;   // kh rows of sums, oldest at first_, and a free one at kh
  size_t first_ = 0;
  H* running_ = nullptr;
  S* totals_ = nullptr;
  bool started_ = false;
};

template <class I, class T, class H, class S>
int32_t RunSums(RasterContext& ctx, const Frame& f) {
  fastscan::WorkBlock work;
  using Sums = BoxSums<I, T, H, S>;
  Sums sums(f);
  if (!sums.Acquire(work)) return -3;
  const double top = sizeof(T) == 1 ? 255.0 : 65535.0;
  return fastscan::RunRows<I, typename Sums::Raw, T, fastscan::Finish::kLanes>(ctx, f, sums, top * f.kw * f.kh);
}

template <class I>
int32_t Run(RasterContext& ctx, const Frame& f) {
  if (f.bytes == 2) return RunSums<I, uint16_t, uint32_t, uint32_t>(ctx, f);
  return RunSums<I, uint8_t, uint16_t, uint32_t>(ctx, f);
}

FASTSCAN_VARIANTS(int32_t, RunBox, Run, (RasterContext & ctx, const Frame& f), (ctx, f))

}  // namespace

bool BoxRowsFit(int bytes, int64_t kw, int64_t kh) {
  // A row's sums of 8-bit samples fit 16 bits up to 257 of them; the
  // window totals must fit 31 bits.
  const int64_t top = bytes == 1 ? 255 : 65535;
  return kw <= (bytes == 1 ? 257 : (int64_t{1} << 20)) && kh <= (int64_t{1} << 20) &&
         top * kw * kh <= std::numeric_limits<int32_t>::max();
}

int32_t BoxRows(RasterContext& ctx, const Frame& f) { return RunBox(ctx, f); }

}  // namespace mvsmooth
