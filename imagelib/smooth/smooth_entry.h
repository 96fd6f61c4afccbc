// The common start of the library's entry points.
#pragma once
#include <cstdint>

#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvraster.h"

namespace mvsmooth {

// -1 for a missing argument, a depth other than 8 or 16 bits per sample or a
// size below 1 (a WinSize read from a file may be anything); else 0.
inline int32_t CheckCall(const tag_IMAGEDESC* desc, const void* dst, const void* src, int32_t size,
                         const tag_POSTPROC* post) {
  if (desc == nullptr || dst == nullptr || src == nullptr || post == nullptr) return -1;
  if (desc->bitsPerSample != 8 && desc->bitsPerSample != 16) return -1;
  return size < 1 ? -1 : 0;
}

// A zeroed context with the caller's post-processing record as its head.
inline RasterContext ContextFor(const tag_POSTPROC& post) {
  RasterContext ctx{};
  ctx.post = post;
  return ctx;
}

// The neighbourhood driver over a size x size kernel with these procedures
// (and the filter line callbacks unless given).
int32_t RunDriver(RasterContext& ctx, const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size, double* coef,
                  RasterPixelProc proc, RasterLineProc prepLine, RasterFilterScanProc prep = RASTER_PrepFilter,
                  RasterFilterScanProc post = RASTER_PostFilter);

}  // namespace mvsmooth
