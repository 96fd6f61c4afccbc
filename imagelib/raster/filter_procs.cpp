// Convolution procedures of the neighbourhood scan, one gray sample each.
#include "mvraster.h"
#include "mvraster_kernels.h"

namespace {

// Each row cursor then steps one sample right, so the next call sees the window one column on. The
// post-processed value, not the raw sum, is stored and reported as the pixel's range.
template <class T>
PixelRange* ConvolveProc(PixelRange* out, RasterContext* ctx, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  const double sum = mvraster::ConvolvePixel<T>(kernel->coef, kernel->kw, kernel->kh, kernel->rowCursor);
  for (uint32_t i = 0; i < kernel->kh; ++i) kernel->rowCursor[i] += sizeof(T);
  const double v = RasterPostProcess(*ctx, sum);
  mvraster::StoreSample<T>(ctx->dstCur, mvraster::StoreValue<T>(v));
  ctx->dstCur += sizeof(T);
  ctx->srcCur += sizeof(T);
  out->low = out->high = v;
  return out;
}

}  // namespace

PixelRange* RASTER_Filter8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  return ConvolveProc<uint8_t>(out, ctx, lineArg);
}
PixelRange* RASTER_Filter16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  return ConvolveProc<uint16_t>(out, ctx, lineArg);
}
