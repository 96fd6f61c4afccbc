// ANALY_GetVerticalGravity8Proc (row scan, records y) and
// ANALY_GetHorizontalGravity8Proc (column scan, records x): the integer
// centroid of each value.
#include "analysis_rules.h"

namespace {
// The integer-centroid array when GravityInt is selected, else null; both procedures then leave
// the pixel's counter untouched.
AnalyPoint* Centroids(const ByColorWork& w) {
  return mvanaly::Selected<AnalyPoint>(w.selection, AnalyColor::GravityInt, w.slots[AnalyColor::GravityIntSlot]);
}
}  // namespace

PixelRange* ANALY_GetVerticalGravity8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t y, void*) {
  const auto* work = static_cast<const ByColorWork*>(ctx->op);
  const uint8_t v = *ctx->srcCur;
  // The counter of value v starts at ceil(n / 2), so for n = 5 it starts at 3 and the third pixel
  // of v in row order sets y.
  if (AnalyPoint* c = Centroids(*work); c != nullptr && work->halfCount != nullptr)
    mvanaly::CentroidPixel(&work->halfCount[v], &c[v].y, y);
  ++ctx->srcCur;
  ++ctx->dstCur;
  return mvanaly::NoRange(out);
}

PixelRange* ANALY_GetHorizontalGravity8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t, void*) {
  const auto* work = static_cast<const ByColorWork*>(ctx->op);
  const uint8_t v = *ctx->srcCur;
  if (AnalyPoint* c = Centroids(*work); c != nullptr && work->halfCount != nullptr)
    mvanaly::CentroidPixel(&work->halfCount[v], &c[v].x, x);
  // Stepping srcCur one row down visits the image column by column; dstCur is not moved in this
  // scan.
  ctx->srcCur += ctx->srcStride;
  return mvanaly::NoRange(out);
}
