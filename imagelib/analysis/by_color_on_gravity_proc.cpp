// ANALY_ByColor8OnGravity8Proc: one pixel of the sums about the centroid.
#include "analysis_rules.h"

PixelRange* ANALY_ByColor8OnGravity8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void*) {
  const auto* work = static_cast<const ByColorWork*>(ctx->op);
  mvanaly::AboutCentroidPixel(mvanaly::AboutCentroidArraysOf(*work), *ctx->srcCur, x, y);
  ++ctx->srcCur;
  ++ctx->dstCur;
  return mvanaly::NoRange(out);
}
