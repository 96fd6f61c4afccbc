// The prep callback and the twelve per-pixel procedures of the affine
// transformation, for the engine's row scan.
#include <algorithm>

#include "affine_kernel.h"

// Runs the generic prep first, then overwrites the source size and the scan's end column and row,
// so these values take precedence over whatever RASTER_Prep stored.
int32_t GEOMETRY_AffinePrep(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                            const tag_IMAGEDESC* srcDesc, void* src, void* lineArg) {
  RASTER_Prep(ctx, dstDesc, dst, srcDesc, src, lineArg);
  // A negative source size would index anywhere; no position lies in it.
  ctx->srcWidth = static_cast<uint32_t>(std::max(srcDesc->width, 0));
  // For example, a source width of -5 becomes 0, so every position fails the inside tests.
  ctx->srcHeight = static_cast<uint32_t>(std::max(srcDesc->height, 0));
  // The scan's end comes from the destination, not the source: each destination pixel is computed
  // from the inverse map. The band loop in GEOMETRY_AffineTransformation flushes when y + 1
  // reaches y1.
  ctx->x1 = dstDesc->width;
  ctx->y1 = dstDesc->height;
  return 0;
}

namespace {

using mvgeometry::AffineSource;

// The range of the destination pixel's samples; the cursors move on.
template <class T, int C>
PixelRange* Report(PixelRange* out, RasterContext* ctx) {
  // Reads back the samples the kernel just wrote to dstCur, so the kernel must store before Report
  // runs. For example, samples 10, 40, 25 give low 10 and high 40.
  out->low = out->high = mvraster::LoadSample<T>(ctx->dstCur);
  for (int c = 1; c < C; ++c) mvraster::Extend(*out, mvraster::LoadSample<T>(ctx->dstCur + c * sizeof(T)));
  // Both cursors move one pixel of C * sizeof(T) bytes (6 for uint16_t with C = 3), so the next
  // call starts at the next pixel.
  ctx->srcCur += sizeof(T) * C;
  ctx->dstCur += sizeof(T) * C;
  return out;
}

template <class T, int C>
PixelRange* NearestProc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y) {
  const auto& work = *static_cast<const AffineWork*>(ctx->op);
  // x and y are unsigned, but subtracting the double offset promotes them to double, so the result
  // can be negative: x = 3 with OffsetX = 10 gives -7.
  mvgeometry::NearestPixel<T, C>(work, mvgeometry::SourceOf(*ctx), x - work.OffsetX, y - work.OffsetY,
                                 ctx->dstCur);
  return Report<T, C>(out, ctx);
}

template <class T, int C>
PixelRange* BilinearProc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y) {
  const auto& work = *static_cast<const AffineWork*>(ctx->op);
  mvgeometry::BilinearPixel<T, C>(work, mvgeometry::SourceOf(*ctx), x - work.OffsetX, y - work.OffsetY,
                                  ctx->dstCur);
  return Report<T, C>(out, ctx);
}

}  // namespace

// Wraps a kernel in the exported procedure signature; the trailing void* is accepted but ignored.
#define MV_AFFINE_PROC(name, kernel, T, C)                                               \
  PixelRange* name(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void*) { \
    return kernel<T, C>(out, ctx, x, y);                                                 \
  }

// Twelve procedures: two samplings, 8 or 16 bits, and 1, 3 or 4 channels, matching the layout of
// ProcFor's table.
MV_AFFINE_PROC(GEOMETRY_AffineNearest8Proc, NearestProc, uint8_t, 1)
MV_AFFINE_PROC(GEOMETRY_AffineNearest24Proc, NearestProc, uint8_t, 3)
MV_AFFINE_PROC(GEOMETRY_AffineNearest32Proc, NearestProc, uint8_t, 4)
MV_AFFINE_PROC(GEOMETRY_AffineNearest16Proc, NearestProc, uint16_t, 1)
MV_AFFINE_PROC(GEOMETRY_AffineNearest48Proc, NearestProc, uint16_t, 3)
MV_AFFINE_PROC(GEOMETRY_AffineNearest64Proc, NearestProc, uint16_t, 4)
MV_AFFINE_PROC(GEOMETRY_AffineBiLinear8Proc, BilinearProc, uint8_t, 1)
MV_AFFINE_PROC(GEOMETRY_AffineBiLinear24Proc, BilinearProc, uint8_t, 3)
MV_AFFINE_PROC(GEOMETRY_AffineBiLinear32Proc, BilinearProc, uint8_t, 4)
MV_AFFINE_PROC(GEOMETRY_AffineBiLinear16Proc, BilinearProc, uint16_t, 1)
MV_AFFINE_PROC(GEOMETRY_AffineBiLinear48Proc, BilinearProc, uint16_t, 3)
MV_AFFINE_PROC(GEOMETRY_AffineBiLinear64Proc, BilinearProc, uint16_t, 4)
