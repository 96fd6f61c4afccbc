// The last steps of the library's per-pixel procedures: post-process the
// computed value, store it at the destination cursor by the engine's rule,
// move the cursor on and report the value as the pixel's range.
#pragma once
#include "mvraster.h"
#include "mvraster_kernels.h"

namespace mvsmooth {

template <class T>
inline PixelRange* StorePixel(PixelRange* out, RasterContext* ctx, double computed) {
  const double v = RasterPostProcess(*ctx, computed);
  mvraster::StoreSample<T>(ctx->dstCur, mvraster::StoreValue<T>(v));
  ctx->dstCur += sizeof(T);
  out->low = out->high = v;
  return out;
}

}  // namespace mvsmooth
