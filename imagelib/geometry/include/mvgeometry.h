// The geometry library: canvas resize, de-interlace and the affine
// transformation, row scans over the raster engine.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvraster.h"

// Operation data of the affine transformation, addressed by the context's
// operation pointer.
struct AffineWork {
  const uint8_t* src;        // the source image's pixels
  int32_t reserved;
  double m00, m01, m10, m11; // the inverse matrix
  double OrgX, OrgY;         // source centre
  double OffsetX, OffsetY;   // where the source centre lands
  union {                    // bilinear only: the colour of outside neighbours
    uint8_t blank8[4];
    uint16_t blank16[4];
  };
};

// Entry points.
// Copies the overlap of source and destination, anchored top-left.
MV_EXPORT int32_t GEOMETRY_ReCanvas(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc,
                                    void* src);
// Takes every second source row: field 0 rows 0, 2, 4 ..., field != 0 rows 1, 3, 5 ...
MV_EXPORT int32_t GEOMETRY_DeInterlace(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc,
                                       void* src, int32_t method, int32_t field);
// Writes each destination pixel whose inverse-mapped source position lies in the source.
MV_EXPORT int32_t GEOMETRY_AffineTransformation(const tag_IMAGEDESC* dstDesc, void* dst,
                                                const tag_IMAGEDESC* srcDesc, void* src, double a, double b,
                                                double c, double d, double OrgX, double OrgY, double OffsetX,
                                                double OffsetY, int32_t interpolation);

// Callbacks.
// Prep of canvas resize and de-interlace: the window is the overlap of both images.
MV_EXPORT int32_t GEOMETRY_ReCanvasPrep(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                                        const tag_IMAGEDESC* srcDesc, void* src, void* lineArg);
// Before each de-interlace line; on line 0 steps to row 1 when the field flag is set.
MV_EXPORT int32_t GEOMETRY_DeInterlacePrepLine(RasterContext* ctx, uint32_t y, void* lineArg);
// After each de-interlace line: two source rows, one destination row.
MV_EXPORT int32_t GEOMETRY_DeInterlacePostLine(RasterContext* ctx, uint32_t y, void* lineArg);
// Prep of the affine transformation: the window is the whole destination.
MV_EXPORT int32_t GEOMETRY_AffinePrep(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                                      const tag_IMAGEDESC* srcDesc, void* src, void* lineArg);

// Per-pixel procedures of the affine transformation (operation pointer: AffineWork).
// Nearest neighbour: 8-bit gray, RGB, CMYK; 16-bit gray, RGB, CMYK.
MV_EXPORT PixelRange* GEOMETRY_AffineNearest8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                  void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineNearest24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                   void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineNearest32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                   void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineNearest16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                   void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineNearest48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                   void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineNearest64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                   void* lineArg);
// Bilinear: 8-bit gray, RGB, CMYK; 16-bit gray, RGB, CMYK.
MV_EXPORT PixelRange* GEOMETRY_AffineBiLinear8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                   void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineBiLinear24Proc(PixelRange* out, RasterContext* ctx, uint32_t x,
                                                    uint32_t y, void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineBiLinear32Proc(PixelRange* out, RasterContext* ctx, uint32_t x,
                                                    uint32_t y, void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineBiLinear16Proc(PixelRange* out, RasterContext* ctx, uint32_t x,
                                                    uint32_t y, void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineBiLinear48Proc(PixelRange* out, RasterContext* ctx, uint32_t x,
                                                    uint32_t y, void* lineArg);
MV_EXPORT PixelRange* GEOMETRY_AffineBiLinear64Proc(PixelRange* out, RasterContext* ctx, uint32_t x,
                                                    uint32_t y, void* lineArg);
