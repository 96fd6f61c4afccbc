// The neighbourhood driver with a square kernel, as every entry point runs it
// when no row loop stands in.
#include "smooth_entry.h"

namespace mvsmooth {

int32_t RunDriver(RasterContext& ctx, const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size, double* coef,
                  RasterPixelProc proc, RasterLineProc prepLine, RasterFilterScanProc prep,
                  RasterFilterScanProc post) {
  FilterKernel kernel{};
  kernel.coef = coef;
  kernel.kw = static_cast<uint32_t>(size);
  kernel.kh = static_cast<uint32_t>(size);
  RasterProcs procs{};
  procs.proc = proc;
  procs.prepLine = prepLine;
  procs.postLine = RASTER_PostLineFilter;
  procs.prepFilter = prep;
  procs.postFilter = post;
  return RASTER_Filter(&ctx, desc, dst, src, &kernel, &procs);
}

}  // namespace mvsmooth
