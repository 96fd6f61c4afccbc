// The engine's generic drivers with an exported per-pixel procedure: the
// reference that the entry points' fast loops must match byte for byte.
#pragma once
#include "mvraster.h"
#include "test_image.h"

namespace rastertest {

// RASTER_Transe with the default callbacks, as the table entry point would.
inline int32_t GenericTranse(RasterPixelProc proc, TestImage& dst, TestImage& src, const void* const tables[4],
                             const tag_POSTPROC& post) {
  RasterContext ctx{};
  ctx.post = post;
  ctx.op = const_cast<void**>(reinterpret_cast<const void* const*>(tables));
  DstGeometry geometry{};
  const RasterProcs procs = {proc, RASTER_PrepLine, RASTER_PostLine, {RASTER_Prep}, {RASTER_Post}};
  return RASTER_Transe(&ctx, &dst.desc, dst.data(), &src.desc, src.data(), &geometry, &procs);
}

// RASTER_Filter with the convolution procedure of the image's depth.
inline int32_t GenericConvolution(uint8_t* dst, TestImage& src, const double* coef, uint32_t size,
                                  const tag_POSTPROC& post) {
  RasterContext ctx{};
  ctx.post = post;
  FilterKernel kernel{};
  kernel.coef = const_cast<double*>(coef);
  kernel.kw = kernel.kh = size;
  RasterProcs procs = {src.desc.bitsPerSample == 16 ? RASTER_Filter16Proc : RASTER_Filter8Proc,
                       RASTER_PrepLineFilter, RASTER_PostLineFilter, {}, {}};
  procs.prepFilter = RASTER_PrepFilter;
  procs.postFilter = RASTER_PostFilter;
  return RASTER_Filter(&ctx, &src.desc, dst, src.data(), &kernel, &procs);
}

}  // namespace rastertest
