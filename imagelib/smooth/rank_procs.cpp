// The rank filters' callbacks for the neighbourhood driver: counts of every
// sample value in the window, moved by one column per pixel, and a walk over
// the counts to the target-th value from the bottom or the top.
#include <algorithm>

#include "mvraster_kernels.h"
#include "mvsmooth.h"
#include "store_pixel.h"

namespace {

template <class T>
constexpr int32_t kValues = int32_t{1} << (8 * sizeof(T));

template <class T>
int32_t PrepLine(RasterContext* ctx, uint32_t y, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  auto* work = static_cast<RankWork*>(ctx->op);
  std::fill_n(work->counts, 65536, 0);
  // The line's first window without its last column.
  for (uint32_t j = 0; j < kernel->kh; ++j) {
    for (uint32_t k = 0; k + 1 < kernel->kw; ++k)
      ++work->counts[mvraster::LoadSample<T>(kernel->rowStart[j] + size_t{k} * sizeof(T))];
  }
  return RASTER_PrepLineFilter(ctx, y, lineArg);
}

// Walks the counts from the bottom (or the top) to the first value at which
// they add up to the target.
template <class T, bool kDescend>
int32_t Walk(const RankWork& work) {
  int64_t sum = 0;
  if constexpr (kDescend) {
    int32_t v = kValues<T> - 1;
    for (; v > 0; --v) {
      sum += work.counts[v];
      if (sum >= work.target) break;
    }
    return v;
  } else {
    int32_t v = 0;
    for (; v < kValues<T> - 1; ++v) {
      sum += work.counts[v];
      if (sum >= work.target) break;
    }
    return v;
  }
}

template <class T, bool kDescend>
PixelRange* Proc(PixelRange* out, RasterContext* ctx, uint32_t x, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  auto* work = static_cast<RankWork*>(ctx->op);
  const bool first = x == static_cast<uint32_t>(ctx->x0);
  for (uint32_t j = 0; j < kernel->kh; ++j) {
    uint8_t*& cursor = kernel->rowCursor[j];
    ++work->counts[mvraster::LoadSample<T>(cursor + size_t{kernel->kw - 1} * sizeof(T))];
    // The column just left of the window was in the previous window.
    if (!first) --work->counts[mvraster::LoadSample<T>(cursor - sizeof(T))];
    cursor += sizeof(T);
  }
  return mvsmooth::StorePixel<T>(out, ctx, Walk<T, kDescend>(*work));
}

}  // namespace

int32_t SMOOTH_RankFilter8PrepLine(RasterContext* ctx, uint32_t y, void* lineArg) {
  return PrepLine<uint8_t>(ctx, y, lineArg);
}
int32_t SMOOTH_RankFilter16PrepLine(RasterContext* ctx, uint32_t y, void* lineArg) {
  return PrepLine<uint16_t>(ctx, y, lineArg);
}
PixelRange* SMOOTH_AscendFilter8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t, void* lineArg) {
  return Proc<uint8_t, false>(out, ctx, x, lineArg);
}
PixelRange* SMOOTH_AscendFilter16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t, void* lineArg) {
  return Proc<uint16_t, false>(out, ctx, x, lineArg);
}
PixelRange* SMOOTH_DescendFilter8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t, void* lineArg) {
  return Proc<uint8_t, true>(out, ctx, x, lineArg);
}
PixelRange* SMOOTH_DescendFilter16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t, void* lineArg) {
  return Proc<uint16_t, true>(out, ctx, x, lineArg);
}
