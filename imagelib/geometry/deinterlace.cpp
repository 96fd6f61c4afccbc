// De-interlace: every second source row, from the first or the second field.
#include <algorithm>

#include "mvgeometry.h"
#include "pixel_format.h"
#include "row_scan.h"

// Before each row, points the cursors at the current rows; on row 0 with the field flag set it
// first moves the source down one row, so the scan reads rows 1, 3, 5 and so on.
int32_t GEOMETRY_DeInterlacePrepLine(RasterContext* ctx, uint32_t y, void*) {
  const auto* secondField = static_cast<const uint8_t*>(ctx->op);
  if (y == 0 && secondField != nullptr && *secondField != 0) ctx->srcRow += ctx->srcStride;
  ctx->srcCur = ctx->srcRow;
  ctx->dstCur = ctx->dstRow;
  return 0;
}

int32_t GEOMETRY_DeInterlacePostLine(RasterContext* ctx, uint32_t, void* lineArg) {
  // Advances the source by two rows, skipping the other field's row, but the destination by only
  // one.
  ctx->srcRow += 2 * static_cast<intptr_t>(ctx->srcStride);
  ctx->dstRow += static_cast<const DstGeometry*>(lineArg)->stride;
  return 0;
}

int32_t GEOMETRY_DeInterlace(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                             int32_t method, int32_t field) {
  // Only method 0 is handled; any other value returns -4 before either image is touched.
  if (method != 0) return -4;
  const int pixelBytes = mvgeometry::PixelBytesOf(*dstDesc);
  if (pixelBytes == 0) return -1;
  // Reduced to 0 or 1 and kept on the stack, because the context's operation pointer addresses it
  // for the whole scan.
  uint8_t secondField = field != 0 ? 1 : 0;
  // The source as the chosen field sees it: a destination taller than the
  // field gets no rows from below the source.
  tag_IMAGEDESC fieldDesc = *srcDesc;
  const int64_t rows = std::max<int64_t>(srcDesc->height, 0);
  // With 5 source rows, field 0 gets three rows (0, 2, 4) and field 1 gets two (1, 3); a negative
  // height counts as 0.
  fieldDesc.height = static_cast<int32_t>(secondField != 0 ? rows / 2 : (rows + 1) / 2);

  RasterContext ctx{};
  ctx.op = &secondField;
  DstGeometry geometry{};
  RasterProcs procs{};
  procs.prepLine = GEOMETRY_DeInterlacePrepLine;
  procs.postLine = GEOMETRY_DeInterlacePostLine;
  // Clips the window to the overlap of the destination and this halved source.
  procs.prep = GEOMETRY_ReCanvasPrep;
  procs.post = RASTER_Post;
  return mvgeometry::ScanByRows(&ctx, dstDesc, dst, &fieldDesc, src, &geometry, procs,
                                [pixelBytes](RasterContext* c, uint32_t, int32_t x0, int32_t x1) {
                                  mvgeometry::CopyRowPixels(c, x0, x1, pixelBytes);
                                });
}
