// The neighbourhood scan: the row scan over the inside of a kernel-sized
// border, with the kernel as line argument.
#include "mvraster.h"
#include "scan_driver.h"

int32_t RASTER_Filter(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src, FilterKernel* kernel,
                      const RasterProcs* procs) {
  return mvraster::RunTwoPassScan(
      ctx, kernel, procs, mvraster::NormalTop(desc),
      [&] { return procs->prepFilter(ctx, desc, dst, src, kernel); },
      [&] { return procs->postFilter(ctx, desc, dst, src, kernel); });
}
