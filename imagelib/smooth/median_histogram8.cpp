// 8-bit medians of any window up to 181 x 181 in constant time per pixel
// (after Perreault and Hebert): every column keeps the counts of its kh
// samples, fine (256 values) and coarse (16 groups of 16), which move down by
// one row per line; the window's counts move right by adding the entering
// column's counts and subtracting the leaving one's. The median is found over
// the 16 coarse counts and then the 16 fine ones of its group. The image is
// taken in strips of columns and bands of rows, so that the column counts
// stay in the cache.
#include <emmintrin.h>

#include <algorithm>
#include <climits>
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
  using VC = fastscan::Vec<uint16_t, 16>;  // 16 counts: the coarse ones, or the fine ones of a group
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

  // One row of a strip: the window's coarse counts move right column by
  // column; the fine counts of a coarse group are brought up to the window
  // only when the median falls in that group (Perreault's lazy update),
  // which for most pixels is the group of the pixel before.
  void Sweep(size_t width, uint8_t* out) const {
    const int64_t kw = f_.kw;
    VC coarse{};
    VC fine[16];
    int64_t synced[16];  // the window position each group's fine counts hold
    for (int b = 0; b < 16; ++b) synced[b] = kNever;
    auto group = [&](int64_t c, int b) { return fastscan::Load<VC>(Fine(static_cast<size_t>(c)) + b * 16); };
    for (int64_t c = 0; c + 1 < kw; ++c) coarse += fastscan::Load<VC>(Coarse(static_cast<size_t>(c)));
    for (int64_t x = 0; x < static_cast<int64_t>(width); ++x) {
      coarse += fastscan::Load<VC>(Coarse(static_cast<size_t>(x + kw - 1)));
      alignas(32) uint16_t counts[16];
      fastscan::Store(counts, coarse);
      uint32_t below = 0;
      const int b = FirstReaching16(counts, target_, &below);
      if (x - synced[b] >= kw) {
        VC sum{};
        for (int64_t c = x; c < x + kw; ++c) sum += group(c, b);
        fine[b] = sum;
      } else {
        for (int64_t s = synced[b] + 1; s <= x; ++s) fine[b] += group(s + kw - 1, b) - group(s - 1, b);
      }
      synced[b] = x;
      fastscan::Store(counts, fine[b]);
      out[x] = static_cast<uint8_t>(b * 16 + FirstReaching16(counts, target_ - below, &below));
      coarse -= fastscan::Load<VC>(Coarse(static_cast<size_t>(x)));
    }
  }

  static constexpr int64_t kNever = INT64_MIN / 2;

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
  return fastscan::RunRows<I, uint8_t, uint8_t, fastscan::Finish::kTable>(ctx, f, median);
}

FASTSCAN_VARIANTS(int32_t, RunHistogramMedian8, Run, (RasterContext & ctx, const Frame& f), (ctx, f))

}  // namespace

int32_t MedianHistogram8Rows(RasterContext& ctx, const Frame& f) { return RunHistogramMedian8(ctx, f); }

}  // namespace mvsmooth
