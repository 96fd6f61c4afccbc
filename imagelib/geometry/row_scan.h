// The row scan of RASTER_Transe without a normalisation pass, running a row
// kernel in place of one procedure call per pixel. Prep, line and post
// callbacks run as the driver runs them, so cursors and window are the same.
#pragma once
#include <cstdint>
#include <cstring>

#include "mvraster.h"

namespace mvgeometry {

// row(ctx, y, x0, x1) computes pixels x0..x1-1 of row y from the cursors
// that prepLine set.
template <class Row>
int32_t ScanByRows(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc,
                   void* src, void* lineArg, const RasterProcs& procs, Row row) {
  int32_t rc = procs.prep(ctx, dstDesc, dst, srcDesc, src, lineArg);
  if (rc == 0) {
    const int32_t x0 = ctx->x0, x1 = ctx->x1, y0 = ctx->y0, y1 = ctx->y1;
    for (int32_t y = y0; y < y1 && rc == 0; ++y) {
      rc = procs.prepLine(ctx, static_cast<uint32_t>(y), lineArg);
      if (rc != 0) break;
      if (x1 > x0) row(ctx, static_cast<uint32_t>(y), x0, x1);
      rc = procs.postLine(ctx, static_cast<uint32_t>(y), lineArg);
    }
  }
  const int32_t last = procs.post(ctx, dstDesc, dst, srcDesc, src, lineArg);
  return rc != 0 ? rc : last;
}

// One row of whole pixels from the source cursor to the destination cursor:
// what a copy procedure does pixel by pixel.
inline void CopyRowPixels(RasterContext* ctx, int32_t x0, int32_t x1, int pixelBytes) {
  std::memcpy(ctx->dstCur, ctx->srcCur, static_cast<size_t>(x1 - x0) * static_cast<size_t>(pixelBytes));
}

}  // namespace mvgeometry
