// The two-pass row scan shared by RASTER_Transe and RASTER_Filter: an
// optional normalisation pre-pass that collects the lowest and highest
// computed value, then the main pass. Prep and post differ between the two
// drivers only in their arguments, so they come in as callables.
#pragma once
#include <cfloat>
#include <cstdint>

#include "mvraster.h"

namespace mvraster {

struct Window {
  int32_t x0, x1, y0, y1;
};

inline Window WindowOf(const RasterContext& ctx) { return {ctx.x0, ctx.x1, ctx.y0, ctx.y1}; }

// One pass over the window. Collects the pixel ranges into low/high when
// given. Returns the first nonzero line-callback result, else 0.
inline int32_t ScanRows(RasterContext* ctx, void* lineArg, const RasterProcs* procs, const Window& w,
                        double* low, double* high) {
  PixelRange range{};
  for (int32_t y = w.y0; y < w.y1; ++y) {
    const auto row = static_cast<uint32_t>(y);
    if (int32_t rc = procs->prepLine(ctx, row, lineArg); rc != 0) return rc;
    for (int32_t x = w.x0; x < w.x1; ++x) {
      const PixelRange* got = procs->proc(&range, ctx, static_cast<uint32_t>(x), row, lineArg);
      if (low != nullptr) {
        if (got == nullptr) got = &range;
        if (got->low < *low) *low = got->low;
        if (got->high > *high) *high = got->high;
      }
    }
    if (int32_t rc = procs->postLine(ctx, row, lineArg); rc != 0) return rc;
  }
  return 0;
}

// The normalisation factor and addend that map [low, high] onto [0, top]; a
// constant result (or none at all) maps everything to top.
inline void SetNormalisation(RasterContext* ctx, double low, double high, double top) {
  if (high > low) {
    ctx->scale = top / (high - low);
    ctx->offset = -ctx->scale * low;
  } else {
    ctx->scale = 0.0;
    ctx->offset = top;
  }
}

// The largest value a destination of the given depth holds.
inline double NormalTop(const tag_IMAGEDESC* desc) {
  return desc != nullptr && desc->bitsPerSample == 16 ? 65535.0 : 255.0;
}

template <class Prep, class Post>
int32_t RunTwoPassScan(RasterContext* ctx, void* lineArg, const RasterProcs* procs, double top, Prep prep,
                       Post post) {
  int32_t rc = prep();
  if (rc == 0) {
    const Window w = WindowOf(*ctx);
    if (ctx->post.DoNormal != 0) {
      double low = DBL_MAX;
      double high = -DBL_MAX;
      ctx->post.DoNormal = 0;  // the procedures leave out normalisation in this pass
      rc = ScanRows(ctx, lineArg, procs, w, &low, &high);
      if (rc == 0) {
        ctx->post.DoNormal = 1;
        SetNormalisation(ctx, low, high, top);
        rc = post();
        if (rc == 0) rc = prep();
      }
    }
    if (rc == 0) rc = ScanRows(ctx, lineArg, procs, w, nullptr, nullptr);
  }
  const int32_t last = post();
  return rc != 0 ? rc : last;
}

}  // namespace mvraster
