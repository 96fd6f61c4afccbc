// 16-bit medians of windows other than 3 x 3 and 5 x 5: the window's counts
// in four layers (values, v >> 4, v >> 8, v >> 12), so that the median is
// found in four groups of 16 counts instead of a walk over 65536. The window
// snakes through the image (right along one row, left along the next), so
// that each step changes only the counts of one column or one row.
#include <cstring>

#include "fastscan/finish.h"
#include "fastscan/simd.h"
#include "fastscan/workblock.h"
#include "median_search.h"
#include "smooth_rows.h"

namespace mvsmooth {
namespace {

using fastscan::Frame;

class LayeredMedian16 {
 public:
  static constexpr size_t kCounts = 65536 + 4096 + 256 + 16;

  explicit LayeredMedian16(const Frame& f) : f_(f), n_(static_cast<int64_t>(f.n())),
                                             target_(static_cast<uint32_t>(f.kw * f.kh / 2 + 1)) {}

  bool Acquire(fastscan::WorkBlock& work) {
    if (!work.Acquire({kCounts * sizeof(uint16_t)})) return false;
    values_ = work.Take<uint16_t>(kCounts * sizeof(uint16_t));
    by16_ = values_ + 65536;
    by256_ = by16_ + 4096;
    by4096_ = by256_ + 256;
    return true;
  }

  void Start() {
    std::memset(values_, 0, kCounts * sizeof(uint16_t));
    started_ = false;
  }

  void Row(int64_t y, uint16_t* out) {
    const int64_t top = y - f_.hh;
    if (!started_) {
      // The first window of the pass.
      for (int64_t r = top; r < top + f_.kh; ++r) Span(f_.SrcRow<uint16_t>(r), 0, f_.kw, 1);
      x_ = 0;
      right_ = true;
      started_ = true;
    } else {
      // One row down where the last row ended, then back the other way.
      Span(f_.SrcRow<uint16_t>(top - 1), x_, x_ + f_.kw, -1);
      Span(f_.SrcRow<uint16_t>(top + f_.kh - 1), x_, x_ + f_.kw, 1);
      right_ = !right_;
    }
    for (int64_t step = 0; step < n_; ++step) {
      if (step > 0) {
        if (right_) {
          Column(top, x_ + f_.kw, 1);
          Column(top, x_, -1);
          ++x_;
        } else {
          --x_;
          Column(top, x_, 1);
          Column(top, x_ + f_.kw, -1);
        }
      }
      out[x_] = Median();
    }
  }

 private:
  void Count(uint16_t v, int step) {
    values_[v] = static_cast<uint16_t>(values_[v] + step);
    by16_[v >> 4] = static_cast<uint16_t>(by16_[v >> 4] + step);
    by256_[v >> 8] = static_cast<uint16_t>(by256_[v >> 8] + step);
    by4096_[v >> 12] = static_cast<uint16_t>(by4096_[v >> 12] + step);
  }
  // Columns [from, to) of one source row.
  void Span(const uint16_t* row, int64_t from, int64_t to, int step) {
    for (int64_t c = from; c < to; ++c) Count(row[c], step);
  }
  // Source column c of the window's rows.
  void Column(int64_t top, int64_t c, int step) {
    for (int64_t r = top; r < top + f_.kh; ++r) Count(f_.SrcRow<uint16_t>(r)[c], step);
  }

  uint16_t Median() const {
    uint32_t below = 0;
    uint32_t v = static_cast<uint32_t>(FirstReaching16(by4096_, target_, &below));
    v = v * 16 + static_cast<uint32_t>(FirstReaching16(by256_ + v * 16, target_ - below, &below));
    v = v * 16 + static_cast<uint32_t>(FirstReaching16(by16_ + v * 16, target_ - below, &below));
    v = v * 16 + static_cast<uint32_t>(FirstReaching16(values_ + v * 16, target_ - below, &below));
    return static_cast<uint16_t>(v);
  }

  const Frame& f_;
  int64_t n_;
  uint32_t target_;
  uint16_t* values_ = nullptr;
  uint16_t* by16_ = nullptr;
  uint16_t* by256_ = nullptr;
  uint16_t* by4096_ = nullptr;
  int64_t x_ = 0;  // window position (first column) in the current row
  bool right_ = true;
  bool started_ = false;
};

template <class I>
int32_t Run(RasterContext& ctx, const Frame& f) {
  fastscan::WorkBlock work;
  LayeredMedian16 median(f);
  if (!median.Acquire(work)) return -3;
  return fastscan::RunRows<I, uint16_t, uint16_t, fastscan::Finish::kTable>(ctx, f, median);
}

FASTSCAN_VARIANTS(int32_t, RunLayeredMedian16, Run, (RasterContext & ctx, const Frame& f), (ctx, f))

}  // namespace

int32_t MedianHistogram16Rows(RasterContext& ctx, const Frame& f) { return RunLayeredMedian16(ctx, f); }

}  // namespace mvsmooth
