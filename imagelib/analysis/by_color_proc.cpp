// ANALY_ByColor8Proc: one pixel of the first feature scan.
#include "analysis_rules.h"

// FirstScanPixel reads the neighbours around srcCur through srcStride, so both cursors advance one
// pixel only after it returns.
PixelRange* ANALY_ByColor8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void*) {
  const auto* work = static_cast<const ByColorWork*>(ctx->op);
  mvanaly::FirstScanPixel(mvanaly::FirstScanArraysOf(*work), ctx->srcCur, ctx->srcStride, x, y, ctx->srcWidth,
                          ctx->srcHeight);
  ++ctx->srcCur;
  ++ctx->dstCur;
  return mvanaly::NoRange(out);
}
