// The measurements' scans through the engine's drivers.
#include "analysis_rules.h"
#include "scans.h"

int32_t mvanaly::DriverScan(bool columns, RasterPixelProc proc, void* work, const tag_IMAGEDESC* desc,
                            void* pixels) {
  // No post-processing: every flag is 0, so the row driver makes one pass.
  RasterContext ctx{};
  ctx.op = work;
  DstGeometry geometry{};
  const RasterProcs procs = {proc, RASTER_PrepLine, columns ? RASTER_PostLineVerticalScan : RASTER_PostLine,
                             {RASTER_Prep}, {RASTER_Post}};
  return (columns ? RASTER_TranseVerticalScan : RASTER_Transe)(&ctx, desc, pixels, desc, pixels, &geometry, &procs);
}
