// The row scan: rows top to bottom, pixels left to right.
#include "mvraster.h"
#include "scan_driver.h"

int32_t RASTER_Transe(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc,
                      void* src, void* lineArg, const RasterProcs* procs) {
  return mvraster::RunTwoPassScan(
      ctx, lineArg, procs, mvraster::NormalTop(dstDesc),
      [&] { return procs->prep(ctx, dstDesc, dst, srcDesc, src, lineArg); },
      [&] { return procs->post(ctx, dstDesc, dst, srcDesc, src, lineArg); });
}
