// The engine's row driver with its default callbacks around one per-pixel
// procedure: the generic path that the libraries' row loops must match.
#pragma once
#include <cstring>

#include "mvraster.h"

namespace mvtest {

inline int32_t RunRowDriver(const tag_IMAGEDESC& dstDesc, void* dst, const tag_IMAGEDESC& srcDesc, void* src,
                            RasterPixelProc proc, void* op, const tag_POSTPROC* post = nullptr) {
  RasterContext ctx;
  std::memset(&ctx, 0, sizeof ctx);
  if (post != nullptr) ctx.post = *post;
  ctx.op = op;
  DstGeometry geometry{};
  RasterProcs procs{};
  procs.proc = proc;
  procs.prepLine = RASTER_PrepLine;
  procs.postLine = RASTER_PostLine;
  procs.prep = RASTER_Prep;
  procs.post = RASTER_Post;
  return RASTER_Transe(&ctx, &dstDesc, dst, &srcDesc, src, &geometry, &procs);
}

}  // namespace mvtest
