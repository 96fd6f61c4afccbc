// ANALY_ByLocation8Proc: one pixel of the projections.
#include "analysis_rules.h"

// Each call adds the byte at srcCur to column x and row y, then steps both cursors one pixel
// right.
PixelRange* ANALY_ByLocation8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void*) {
  const auto* work = static_cast<const ByLocationWork*>(ctx->op);
  mvanaly::ProjectionPixel(mvanaly::ProjectionArraysOf(*work), *ctx->srcCur, x, y);
  ++ctx->srcCur;
  ++ctx->dstCur;
  return mvanaly::NoRange(out);
}
