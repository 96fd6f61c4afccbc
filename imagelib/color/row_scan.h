// The row loops of the entry points: the same window, row order and
// pointers as the engine's row driver with its default callbacks, without
// an indirect call per pixel.
#pragma once
#include <immintrin.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mvcolor.h"
#include "mvraster_kernels.h"

namespace mvcolor {

using mvraster::LoadSample;
using mvraster::StoreSample;
using mvraster::StoreValue;

// Widens a range the way the driver does: NaN never enters.
inline void Extend(PixelRange& range, const PixelRange& by) {
  if (by.low < range.low) range.low = by.low;
  if (by.high > range.high) range.high = by.high;
}

// The scan of RASTER_Prep: the source's width and height, each image
// stepping by its own stride.
struct RowScan {
  uint8_t* dst;
  const uint8_t* src;
  ptrdiff_t dstStride;
  ptrdiff_t srcStride;
  int32_t width;
  int32_t height;

  RowScan(const tag_IMAGEDESC& dstDesc, void* dstPixels, const tag_IMAGEDESC& srcDesc, const void* srcPixels)
      : dst(static_cast<uint8_t*>(dstPixels)),
        src(static_cast<const uint8_t*>(srcPixels)),
        dstStride(dstDesc.stride),
        srcStride(srcDesc.stride),
        width(srcDesc.width),
        height(srcDesc.height) {}

  bool empty() const { return width <= 0 || height <= 0; }

  // row(dstRow, srcRow, width) for every row, top first.
  template <class Row>
  void forEachRow(Row row) const {
    if (empty()) return;
    for (int32_t y = 0; y < height; ++y) row(dst + y * dstStride, src + y * srcStride, width);
  }
};

// Procedures that apply no post-processing give the same values in the
// driver's normalisation pre-pass as in its main pass; the pass is kept for
// the rare caller that runs one image in place with DoNormal set.
template <class Row>
inline void RunUnnormalised(const RasterContext& ctx, const RowScan& scan, Row row) {
  if (ctx.post.DoNormal != 0) scan.forEachRow(row);
  scan.forEachRow(row);
}

// The driver's two passes for procedures that post-process: with DoNormal a
// first pass collects the lowest and highest value (rangeRow returns the
// range of one row, in pixel order), then scale and offset map them onto
// 0..top, a constant result onto top.
template <class RangeRow>
inline void RunNormalised(RasterContext& ctx, const RowScan& scan, double top, RangeRow rangeRow) {
  if (ctx.post.DoNormal != 0) {
    PixelRange all{DBL_MAX, -DBL_MAX};
    ctx.post.DoNormal = 0;
    scan.forEachRow([&](uint8_t* d, const uint8_t* s, int32_t w) { Extend(all, rangeRow(d, s, w)); });
    ctx.post.DoNormal = 1;
    if (all.high > all.low) {
      ctx.scale = top / (all.high - all.low);
      ctx.offset = -ctx.scale * all.low;
    } else {
      ctx.scale = 0.0;
      ctx.offset = top;
    }
  }
  scan.forEachRow([&](uint8_t* d, const uint8_t* s, int32_t w) { rangeRow(d, s, w); });
}

// A context as the entry points start it: zero, the caller's
// post-processing record (when given) at its head, the operation data.
inline RasterContext MakeContext(const tag_POSTPROC* post, void* op) {
  RasterContext ctx;
  std::memset(&ctx, 0, sizeof ctx);
  if (post != nullptr) ctx.post = *post;
  ctx.op = op;
  return ctx;
}

// Samples per pixel of the colour types the library accepts (gray 1, RGB 3,
// CMYK 4); 0 for any other.
inline int ChannelsOf(uint16_t colourType) {
  switch (colourType) {
    case 0:
      return 1;
    case 3:
      return 3;
    case 5:
      return 4;
    default:
      return 0;
  }
}

// Destinations from this size on are streamed when the processor has AVX2:
// they would not stay in the caches anyway, and streamed stores need not
// read their lines first.
constexpr int64_t kStreamFrom = int64_t{8} << 20;

inline bool HasAvx2() {
  static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return avx2;
}

inline bool ShouldStream(int64_t destinationBytes) { return HasAvx2() && destinationBytes >= kStreamFrom; }

// Orders the streamed stores before anything that follows.
inline void EndStreaming() { _mm_sfence(); }

}  // namespace mvcolor
