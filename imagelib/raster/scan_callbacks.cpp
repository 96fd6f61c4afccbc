// Default callbacks of the row and column scans; the line argument is the
// destination's DstGeometry.
#include "mvraster.h"
#include "pixel_bytes.h"

// Fills the context from the source descriptor and the DstGeometry from the destination's; the
// window covers the whole source and both row pointers start at the buffers' first bytes.
int32_t RASTER_Prep(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc,
                    void* src, void* lineArg) {
  auto* geometry = static_cast<DstGeometry*>(lineArg);
  ctx->srcWidth = static_cast<uint32_t>(srcDesc->width);
  ctx->srcHeight = static_cast<uint32_t>(srcDesc->height);
  ctx->srcStride = srcDesc->stride;
  geometry->width = dstDesc->width;
  geometry->height = dstDesc->height;
  geometry->stride = dstDesc->stride;
  ctx->x0 = 0;
  ctx->y0 = 0;
  ctx->x1 = srcDesc->width;
  ctx->y1 = srcDesc->height;
  ctx->srcRow = static_cast<uint8_t*>(src);
  ctx->dstRow = static_cast<uint8_t*>(dst);
  // Channels times bits per sample over 8: 3 channels of 16 bits give 6 bytes.
  ctx->srcPixelBytes = static_cast<uint16_t>(mvraster::PixelBytes(*srcDesc));
  ctx->dstPixelBytes = static_cast<uint16_t>(mvraster::PixelBytes(*dstDesc));
  return 0;
}

// Each line restarts the per-pixel cursors at the current row; the procedures then advance them.
int32_t RASTER_PrepLine(RasterContext* ctx, uint32_t, void*) {
  ctx->srcCur = ctx->srcRow;
  ctx->dstCur = ctx->dstRow;
  return 0;
}

int32_t RASTER_PostLine(RasterContext* ctx, uint32_t, void* lineArg) {
  ctx->srcRow += ctx->srcStride;
  ctx->dstRow += static_cast<const DstGeometry*>(lineArg)->stride;
  return 0;
}

int32_t RASTER_PostLineVerticalScan(RasterContext* ctx, uint32_t, void*) {
  // In the column scan a line is a column, so the rows move one pixel right; a zero pixel size
  // steps one byte.
  ctx->srcRow += ctx->srcPixelBytes != 0 ? ctx->srcPixelBytes : 1;
  ctx->dstRow += ctx->dstPixelBytes != 0 ? ctx->dstPixelBytes : 1;
  return 0;
}

int32_t RASTER_Post(RasterContext*, const tag_IMAGEDESC*, void*, const tag_IMAGEDESC*, void*, void*) { return 0; }
