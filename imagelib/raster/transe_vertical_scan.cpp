// The column scan: columns left to right, pixels top to bottom. It has no
// normalisation pass.
#include "mvraster.h"
#include "scan_driver.h"

int32_t RASTER_TranseVerticalScan(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                                  const tag_IMAGEDESC* srcDesc, void* src, void* lineArg,
                                  const RasterProcs* procs) {
  // With no pass to set the scale, a normalising procedure would map every
  // value to the zeroed scale and offset, that is to 0.
  ctx->post.DoNormal = 0;
  int32_t rc = procs->prep(ctx, dstDesc, dst, srcDesc, src, lineArg);
  if (rc == 0) {
    const mvraster::Window w = mvraster::WindowOf(*ctx);
    PixelRange range{};
    for (int32_t x = w.x0; x < w.x1 && rc == 0; ++x) {
      rc = procs->prepLine(ctx, 0, lineArg);
      if (rc != 0) break;
      for (int32_t y = w.y0; y < w.y1; ++y)
        procs->proc(&range, ctx, static_cast<uint32_t>(x), static_cast<uint32_t>(y), lineArg);
      rc = procs->postLine(ctx, 0, lineArg);
    }
  }
  const int32_t last = procs->post(ctx, dstDesc, dst, srcDesc, src, lineArg);
  return rc != 0 ? rc : last;
}
