// The exported table and depth procedures: one pixel through the tables
// that the context's operation pointer names.
#pragma once
#include "mvraster.h"
#include "mvraster_kernels.h"

namespace mvraster {

template <class In, class Out, int C>
inline PixelRange* TableProc(PixelRange* out, RasterContext* ctx) {
  const void* bySample[C];
  TablesBySample<C>(static_cast<const void* const*>(ctx->op), bySample);
  const Out* tables[C];
  for (int s = 0; s < C; ++s) tables[s] = static_cast<const Out*>(bySample[s]);
  *out = MapPixel<In, Out, C>(ctx->srcCur, ctx->dstCur, tables);
  ctx->srcCur += sizeof(In) * C;
  ctx->dstCur += sizeof(Out) * C;
  return out;
}

}  // namespace mvraster
