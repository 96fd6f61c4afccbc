// Canvas resize: the overlap of source and destination is copied unchanged,
// anchored at the top-left corner; the rest of the destination keeps the
// background the caller filled in.
#include <algorithm>

#include "mvgeometry.h"
#include "pixel_format.h"
#include "row_scan.h"

int32_t GEOMETRY_ReCanvasPrep(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                              const tag_IMAGEDESC* srcDesc, void* src, void* lineArg) {
  RASTER_Prep(ctx, dstDesc, dst, srcDesc, src, lineArg);
  ctx->x1 = std::min(srcDesc->width, dstDesc->width);
  ctx->y1 = std::min(srcDesc->height, dstDesc->height);
  return 0;
}

int32_t GEOMETRY_ReCanvas(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src) {
  const int pixelBytes = mvgeometry::PixelBytesOf(*dstDesc);
  if (pixelBytes == 0) return -1;
  RasterContext ctx{};
  DstGeometry geometry{};
  RasterProcs procs{};
  procs.prepLine = RASTER_PrepLine;
  procs.postLine = RASTER_PostLine;
  procs.prep = GEOMETRY_ReCanvasPrep;
  procs.post = RASTER_Post;
  return mvgeometry::ScanByRows(&ctx, dstDesc, dst, srcDesc, src, &geometry, procs,
                                [pixelBytes](RasterContext* c, uint32_t, int32_t x0, int32_t x1) {
                                  mvgeometry::CopyRowPixels(c, x0, x1, pixelBytes);
                                });
}
