// Minimum and maximum a row at a time, separably: first the extreme of each
// column over the window's rows, then across kw columns. Tall windows take
// the column extremes from van Herk/Gil-Werman blocks of kh rows (a suffix
// within one block against a prefix of the next: three operations a pixel
// whatever kh); across, the extremes over 2, 4, 8, ... columns give the
// window's from two overlapping powers of two. Extremes of integers are
// exact, so the result is the driver's whatever the grouping.
#include <algorithm>

#include "fastscan/finish.h"
#include "fastscan/simd.h"
#include "fastscan/workblock.h"
#include "smooth_rows.h"

namespace mvsmooth {
namespace {

using fastscan::Frame;

template <class I, class T, bool kLargest>
class ExtremeSweep {
 public:
  using V = fastscan::VecFor<I, T>;
  static constexpr size_t kL = fastscan::kLanesOf<V>;
  // Windows up to this many rows take their column extremes directly.
  static constexpr int kDirectRows = 4;
  // Windows up to this wide take the row extreme directly.
  static constexpr int kDirectColumns = 6;

  explicit ExtremeSweep(const Frame& f)
      : f_(f), span_(f.span()), stride_(span_ + static_cast<size_t>(f.kw) + 2 * kL), blocks_(f.kh > kDirectRows) {}

  bool Acquire(fastscan::WorkBlock& work) {
    const size_t rows = 3 + (blocks_ ? static_cast<size_t>(f_.kh) : 0);
    const size_t pointers = (blocks_ ? static_cast<size_t>(f_.kh) : 0) * sizeof(const T*);
    if (!work.Acquire({rows * stride_ * sizeof(T), pointers})) return false;
    T* base = work.Take<T>(rows * stride_ * sizeof(T));
    column_ = base;
    prefixRow_ = base + stride_;
    ladder_ = base + 2 * stride_;
    suffixRows_ = base + 3 * stride_;
    suffix_ = work.Take<const T*>(pointers);
    return true;
  }

  void Start() {}

  void Row(int64_t y, T* out) { Across(Columns(y - f_.hh), out); }

 private:
  template <class X>
  static X Op(X a, X b) {
    if constexpr (kLargest) {
      return fastscan::Max(a, b);
    } else {
      return fastscan::Min(a, b);
    }
  }

  const T* Src(int64_t r) const { return f_.SrcRow<T>(r); }

  // dst = Op(a, b) over the span.
  void Combine(T* dst, const T* a, const T* b) const {
    fastscan::ForChunks<V>(span_, [&](auto one, size_t i) {
      using X = decltype(one);
      fastscan::Store(dst + i, Op(fastscan::Load<X>(a + i), fastscan::Load<X>(b + i)));
    });
  }

  // The extreme of every column over source rows top .. top + kh - 1.
  // Rows come in order from 0 within a pass, as the blocks need.
  const T* Columns(int64_t top) {
    const int64_t kh = f_.kh;
    if (!blocks_) {
      const T* rows[kDirectRows];
      for (int64_t r = 0; r < kh; ++r) rows[r] = Src(top + r);
      fastscan::WithCount<kDirectRows>(static_cast<int>(kh), [&](auto count) {
        fastscan::ForChunks<V>(span_, [&](auto one, size_t i) {
          using X = decltype(one);
          X m = fastscan::Load<X>(rows[0] + i);
          for (int r = 1; r < count(); ++r) m = Op(m, fastscan::Load<X>(rows[r] + i));
          fastscan::Store(column_ + i, m);
        });
      });
      return column_;
    }
    const int64_t block = top / kh * kh;
    const int64_t t = top - block;
    if (t == 0) {
      // A new block: the extremes from each of its rows to its end (the
      // last is the row itself).
      suffix_[kh - 1] = Src(block + kh - 1);
      for (int64_t j = kh - 2; j >= 0; --j) {
        T* row = suffixRows_ + static_cast<size_t>(j) * stride_;
        Combine(row, Src(block + j), suffix_[j + 1]);
        suffix_[j] = row;
      }
      return suffix_[0];
    }
    // The rows of the next block the window has reached so far.
    const T* entering = Src(top + kh - 1);
    if (t == 1) {
      prefix_ = entering;
    } else {
      Combine(prefixRow_, prefix_, entering);
      prefix_ = prefixRow_;
    }
    Combine(column_, suffix_[t], prefix_);
    return column_;
  }

  // The extreme of every kw consecutive column extremes.
  void Across(const T* columns, T* out) {
    const size_t kw = static_cast<size_t>(f_.kw);
    if (kw <= kDirectColumns) {
      fastscan::WithCount<kDirectColumns>(static_cast<int>(kw), [&](auto count) {
        fastscan::ForChunks<V>(f_.n(), [&](auto one, size_t i) {
          using X = decltype(one);
          X m = fastscan::Load<X>(columns + i);
          for (int c = 1; c < count(); ++c) m = Op(m, fastscan::Load<X>(columns + i + c));
          fastscan::Store(out + i, m);
        });
      });
      return;
    }
    size_t length = span_;
    size_t width = 1;  // columns that each entry of `from` covers
    const T* from = columns;
    while (2 * width <= kw) {
      length -= width;
      fastscan::ForPadded<V>(length, [&](auto one, size_t i) {
        using X = decltype(one);
        fastscan::Store(ladder_ + i, Op(fastscan::Load<X>(from + i), fastscan::Load<X>(from + i + width)));
      });
      from = ladder_;
      width *= 2;
    }
    const size_t rest = kw - width;  // the second power of two overlaps the first
    fastscan::ForChunks<V>(f_.n(), [&](auto one, size_t i) {
      using X = decltype(one);
      fastscan::Store(out + i, Op(fastscan::Load<X>(from + i), fastscan::Load<X>(from + i + rest)));
    });
  }

  const Frame& f_;
  size_t span_;
  size_t stride_;  // elements from one work row to the next
  bool blocks_;
  T* column_ = nullptr;
  T* prefixRow_ = nullptr;
  T* ladder_ = nullptr;
  T* suffixRows_ = nullptr;     // kh rows of work for the suffix extremes
  const T** suffix_ = nullptr;  // the current block's suffix extremes, row by row
  const T* prefix_ = nullptr;   // the next block's rows so far
};

template <class I, class T, bool kLargest>
int32_t RunSweep(RasterContext& ctx, const Frame& f) {
  fastscan::WorkBlock work;
  ExtremeSweep<I, T, kLargest> sweep(f);
  if (!sweep.Acquire(work)) return -3;
  return fastscan::RunRows<I, T, T, fastscan::Finish::kTable>(ctx, f, sweep);
}

template <class I>
int32_t Run(RasterContext& ctx, const Frame& f, bool largest) {
  if (f.bytes == 1) return largest ? RunSweep<I, uint8_t, true>(ctx, f) : RunSweep<I, uint8_t, false>(ctx, f);
  return largest ? RunSweep<I, uint16_t, true>(ctx, f) : RunSweep<I, uint16_t, false>(ctx, f);
}

FASTSCAN_VARIANTS(int32_t, RunExtreme, Run, (RasterContext & ctx, const Frame& f, bool largest), (ctx, f, largest))

}  // namespace

int32_t ExtremeRows(RasterContext& ctx, const Frame& f, bool largest) { return RunExtreme(ctx, f, largest); }

}  // namespace mvsmooth
