// 8-bit medians of any window up to 181 x 181 in constant time per pixel
// (after Perreault and Hebert): every column keeps the counts of its kh
// samples, which move down by one row per line; the window's counts move
// right by adding the entering column's counts and subtracting the leaving
// one's, 256 counts at a time in vectors. The median is found over 16 coarse
// counts and then 16 fine ones. The image is taken in strips of columns and
// bands of rows, so that the column counts stay in the cache.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "fastscan/finish.h"
#include "fastscan/simd.h"
#include "fastscan/workblock.h"
#include "median_search.h"
#include "smooth_rows.h"

namespace mvsmooth {
namespace {

using fastscan::Frame;

template <class I>
class HistogramMedian8 {
 public:
  using VH = fastscan::VecFor<I, uint16_t>;
  static constexpr int kFine = 256 / fastscan::kLanesOf<VH>;  // vectors of fine counts
  using VC = fastscan::Vec<uint16_t, 16>;                        // coarse counts
  static constexpr size_t kStrip = 256;                           // window columns per strip
  static constexpr int64_t kBand = 64;                            // window rows per band

  explicit HistogramMedian8(const Frame& f)
      : f_(f), n_(f.n()), columns_(std::min(kStrip, n_) + static_cast<size_t>(f.kw) - 1),
        target_(static_cast<uint32_t>(f.kw * f.kh / 2 + 1)) {}

  bool Acquire(fastscan::WorkBlock& work) {
    const size_t fine = columns_ * 256 * sizeof(uint16_t);
    const size_t coarse = columns_ * 16 * sizeof(uint16_t);
    const size_t band = static_cast<size_t>(kBand) * n_;
    if (!work.Acquire({fine, coarse, band})) return false;
    fine_ = work.Take<uint16_t>(fine);
    coarse_ = work.Take<uint16_t>(coarse);
    band_ = work.Take<uint8_t>(band);
    return true;
  }

  void Start() { bandTop_ = -1; }

  void Row(int64_t y, uint8_t* out) {
    if (bandTop_ < 0 || y < bandTop_ || y >= bandTop_ + kBand) Band(y);
    std::memcpy(out, band_ + static_cast<size_t>(y - bandTop_) * n_, n_);
  }

 private:
  uint16_t* Fine(size_t c) const { return fine_ + c * 256; }
  uint16_t* Coarse(size_t c) const { return coarse_ + c * 16; }

  void Count(const uint8_t* row, size_t columns, int step) const {
    for (size_t c = 0; c < columns; ++c) {
      Fine(c)[row[c]] = static_cast<uint16_t>(Fine(c)[row[c]] + step);
      Coarse(c)[row[c] >> 4] = static_cast<uint16_t>(Coarse(c)[row[c] >> 4] + step);
    }
  }

  // Window rows top .. top + kBand - 1 (or to the end) of every strip.
  void Band(int64_t top) {
    bandTop_ = top;
    const int64_t rows = std::min(kBand, f_.y1 - top);
    for (size_t s = 0; s < n_; s += kStrip) {
      const size_t width = std::min(kStrip, n_ - s);
      const size_t columns = width + static_cast<size_t>(f_.kw) - 1;
      std::fill_n(fine_, columns * 256, 0);
      std::fill_n(coarse_, columns * 16, 0);
      const int64_t first = top - f_.hh;  // first source row of the band's first window
      for (int64_t r = first; r < first + f_.kh; ++r) Count(f_.SrcRow<uint8_t>(r) + s, columns, 1);
      for (int64_t q = 0; q < rows; ++q) {
        if (q > 0) {
          Count(f_.SrcRow<uint8_t>(first + q - 1) + s, columns, -1);
          Count(f_.SrcRow<uint8_t>(first + q - 1 + f_.kh) + s, columns, 1);
        }
        Sweep(width, band_ + static_cast<size_t>(q) * n_ + s);
      }
    }
  }

  // One row of a strip: the window's counts move right column by column.
  void Sweep(size_t width, uint8_t* out) const {
    alignas(64) uint16_t window[256];
    VH fine[kFine] = {};
    VC coarse{};
    const size_t kw = static_cast<size_t>(f_.kw);
    auto add = [&](size_t c) {
      for (int v = 0; v < kFine; ++v) fine[v] += fastscan::Load<VH>(Fine(c) + v * fastscan::kLanesOf<VH>);
      coarse += fastscan::Load<VC>(Coarse(c));
    };
    auto subtract = [&](size_t c) {
      for (int v = 0; v < kFine; ++v) fine[v] -= fastscan::Load<VH>(Fine(c) + v * fastscan::kLanesOf<VH>);
      coarse -= fastscan::Load<VC>(Coarse(c));
    };
    for (size_t c = 0; c + 1 < kw; ++c) add(c);
    for (size_t x = 0; x < width; ++x) {
      add(x + kw - 1);
      alignas(32) uint16_t buckets[16];
      fastscan::Store(buckets, coarse);
      uint32_t below = 0;
      const int bucket = FirstReaching16(buckets, target_, &below);
      for (int v = 0; v < kFine; ++v) fastscan::Store(window + v * fastscan::kLanesOf<VH>, fine[v]);
      out[x] = static_cast<uint8_t>(bucket * 16 + FirstReaching16(window + bucket * 16, target_ - below, &below));
      subtract(x);
    }
  }

  const Frame& f_;
  size_t n_;
  size_t columns_;  // columns of the widest strip
  uint32_t target_;
  uint16_t* fine_ = nullptr;    // 256 counts per column
  uint16_t* coarse_ = nullptr;  // 16 counts per column (values v >> 4)
  uint8_t* band_ = nullptr;     // medians of the current band
  int64_t bandTop_ = -1;
};

template <class I>
int32_t Run(RasterContext& ctx, const Frame& f) {
  fastscan::WorkBlock work;
  HistogramMedian8<I> median(f);
  if (!median.Acquire(work)) return -3;
  return fastscan::RunRows<I, uint8_t, uint8_t>(ctx, f, median, fastscan::ThroughTable());
}

FASTSCAN_VARIANTS(int32_t, RunHistogramMedian8, Run, (RasterContext & ctx, const Frame& f), (ctx, f))

}  // namespace

int32_t MedianHistogram8Rows(RasterContext& ctx, const Frame& f) { return RunHistogramMedian8(ctx, f); }

}  // namespace mvsmooth
