// The engine's row driver around one per-pixel procedure: the generic path
// that the libraries' row loops must match.
#pragma once
#include <cstring>

#include "mvraster.h"

namespace mvtest {

// The driver's callbacks for proc: its default ones unless an operation
// brings its own line or prep callbacks.
inline RasterProcs RowDriverProcs(RasterPixelProc proc, RasterLineProc prepLine = RASTER_PrepLine,
                                  RasterLineProc postLine = RASTER_PostLine, RasterScanProc prep = RASTER_Prep) {
  RasterProcs procs{};
  procs.proc = proc;
  procs.prepLine = prepLine;
  procs.postLine = postLine;
  procs.prep = prep;
  procs.post = RASTER_Post;
  return procs;
}

inline int32_t RunRowDriver(const tag_IMAGEDESC& dstDesc, void* dst, const tag_IMAGEDESC& srcDesc, void* src,
                            const RasterProcs& procs, void* op, const tag_POSTPROC* post = nullptr) {
  RasterContext ctx;
  std::memset(&ctx, 0, sizeof ctx);
  if (post != nullptr) ctx.post = *post;
  ctx.op = op;
  DstGeometry geometry{};
  return RASTER_Transe(&ctx, &dstDesc, dst, &srcDesc, src, &geometry, &procs);
}

inline int32_t RunRowDriver(const tag_IMAGEDESC& dstDesc, void* dst, const tag_IMAGEDESC& srcDesc, void* src,
                            RasterPixelProc proc, void* op, const tag_POSTPROC* post = nullptr) {
  return RunRowDriver(dstDesc, dst, srcDesc, src, RowDriverProcs(proc), op, post);
}

}  // namespace mvtest
