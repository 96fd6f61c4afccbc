// The raster engine: per-operation context, the row, column and
// neighbourhood drivers, their default callbacks and the post-processing of
// one computed value. Every operation library builds on these.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mv/optcommon.h"

// The lowest and highest value a procedure computed for one pixel, after
// post-processing and before storing.
struct PixelRange {
  double low;
  double high;
};

// Geometry of the destination, filled by RASTER_Prep, read by the line callbacks.
struct DstGeometry {
  int32_t width;
  int32_t height;
  int32_t stride;
};

// Per-call state of one operation. The entry point zeroes it, copies the
// caller's post-processing record over its head and sets `op`.
struct RasterContext {
  tag_POSTPROC post;     // the operation's own copy; may be changed by it
  uint32_t srcWidth;
  uint32_t srcHeight;
  int32_t srcStride;
  int32_t x0, x1;        // window columns [x0, x1)
  int32_t y0, y1;        // window rows [y0, y1)
  uint8_t* srcRow;       // start of the current source line
  uint8_t* dstRow;       // start of the current destination line
  uint8_t* srcCur;       // current source pixel
  uint8_t* dstCur;       // current destination pixel
  // Bytes per pixel of each image, recorded by RASTER_Prep for the column
  // scan's post-line step (0 from a prep that does not set them: one byte).
  uint16_t srcPixelBytes;
  uint16_t dstPixelBytes;
  double scale;          // normalisation factor, set by the drivers
  double offset;         // normalisation addend, set by the drivers
  void* op;              // the operation's own data, or null
  int32_t reserved1;
};

// The neighbourhood of RASTER_Filter. The caller zeroes it and fills the
// first three fields; RASTER_PrepFilter fills the rest.
struct FilterKernel {
  double* coef;          // kw * kh weights, row-major from the top-left
  uint32_t kw;
  uint32_t kh;
  uint8_t** rowStart;    // start of each of the kh source rows of the current line
  uint8_t** rowCursor;   // one reading pointer per kernel row
  uint32_t size;         // kw * kh
  uint32_t halfWidth;    // kw / 2
  uint32_t halfHeight;   // kh / 2
};

typedef PixelRange* (*RasterPixelProc)(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                       void* lineArg);
typedef int32_t (*RasterLineProc)(RasterContext* ctx, uint32_t y, void* lineArg);
// Row and column form of prep and post.
typedef int32_t (*RasterScanProc)(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                                  const tag_IMAGEDESC* srcDesc, void* src, void* lineArg);
// Neighbourhood form of prep and post: one descriptor serves both images.
typedef int32_t (*RasterFilterScanProc)(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst,
                                        void* src, FilterKernel* kernel);

// The five callbacks of a scan, in this order.
struct RasterProcs {
  RasterPixelProc proc;
  RasterLineProc prepLine;
  RasterLineProc postLine;
  union {
    RasterScanProc prep;
    RasterFilterScanProc prepFilter;
  };
  union {
    RasterScanProc post;
    RasterFilterScanProc postFilter;
  };
};

// Drivers.
MV_EXPORT int32_t RASTER_Transe(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                                const tag_IMAGEDESC* srcDesc, void* src, void* lineArg,
                                const RasterProcs* procs);
MV_EXPORT int32_t RASTER_TranseVerticalScan(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                                            const tag_IMAGEDESC* srcDesc, void* src, void* lineArg,
                                            const RasterProcs* procs);
MV_EXPORT int32_t RASTER_Filter(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src,
                                FilterKernel* kernel, const RasterProcs* procs);

// Default callbacks of the row and column scans (line argument: DstGeometry*).
MV_EXPORT int32_t RASTER_Prep(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                              const tag_IMAGEDESC* srcDesc, void* src, void* lineArg);
MV_EXPORT int32_t RASTER_PrepLine(RasterContext* ctx, uint32_t y, void* lineArg);
MV_EXPORT int32_t RASTER_PostLine(RasterContext* ctx, uint32_t y, void* lineArg);
MV_EXPORT int32_t RASTER_PostLineVerticalScan(RasterContext* ctx, uint32_t y, void* lineArg);
MV_EXPORT int32_t RASTER_Post(RasterContext* ctx, const tag_IMAGEDESC* dstDesc, void* dst,
                              const tag_IMAGEDESC* srcDesc, void* src, void* lineArg);

// Callbacks of the neighbourhood scan (line argument: FilterKernel*).
MV_EXPORT int32_t RASTER_PrepFilter(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src,
                                    FilterKernel* kernel);
MV_EXPORT int32_t RASTER_PrepLineFilter(RasterContext* ctx, uint32_t y, void* lineArg);
MV_EXPORT int32_t RASTER_PostLineFilter(RasterContext* ctx, uint32_t y, void* lineArg);
MV_EXPORT int32_t RASTER_PostFilter(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src,
                                    FilterKernel* kernel);

// The post-processing chain of one computed value.
MV_EXPORT double RASTER_PostProcessing(RasterContext* ctx, double value);

// The same chain inline, for the row loops of the libraries: absolute value,
// gain and offset, absolute value, clip (maximum first), normalisation.
inline double RasterPostProcess(const RasterContext& ctx, double v) {
  const tag_POSTPROC& p = ctx.post;
  if (p.DoABSPrep != 0 && v < 0) v = -v;
  if (p.DoLinear != 0) v = v * p.Gain + p.Offset;
  if (p.DoABSPost != 0 && v < 0) v = -v;
  if (p.DoClip != 0) {
    if (v > p.ClipMax) v = p.ClipMax;
    if (v < p.ClipMin) v = p.ClipMin;
  }
  if (p.DoNormal != 0) v = v * ctx.scale + ctx.offset;
  return v;
}

// The same chain over a row of values in place, one step at a time: every
// value meets the same operations in the same order, so the bits are those
// of RasterPostProcess, and each step is a loop the compiler vectorises.
inline void RasterPostProcessRow(const RasterContext& ctx, double* values, size_t count) {
  const tag_POSTPROC p = ctx.post;
  if (p.DoABSPrep != 0)
    for (size_t k = 0; k < count; ++k) values[k] = values[k] < 0 ? -values[k] : values[k];
  if (p.DoLinear != 0)
    for (size_t k = 0; k < count; ++k) values[k] = values[k] * p.Gain + p.Offset;
  if (p.DoABSPost != 0)
    for (size_t k = 0; k < count; ++k) values[k] = values[k] < 0 ? -values[k] : values[k];
  if (p.DoClip != 0) {
    for (size_t k = 0; k < count; ++k) {
      double v = values[k];
      v = v > p.ClipMax ? p.ClipMax : v;
      values[k] = v < p.ClipMin ? p.ClipMin : v;
    }
  }
  if (p.DoNormal != 0) {
    const double scale = ctx.scale, offset = ctx.offset;
    for (size_t k = 0; k < count; ++k) values[k] = values[k] * scale + offset;
  }
}

// Storing a computed value: truncated toward zero to a signed 64-bit integer,
// low 8 or 16 bits kept. NaN and values outside the int64 range store 0
// (a plain cast of those is undefined).
inline int64_t RasterTruncate(double v) {
  // -2^63 is exact; 2^63 is the first value past the top.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
  return static_cast<int64_t>(v);
}
inline uint8_t RasterStore8(double v) { return static_cast<uint8_t>(RasterTruncate(v)); }
inline uint16_t RasterStore16(double v) { return static_cast<uint16_t>(RasterTruncate(v)); }

// Per-pixel procedures. Each reads at the context's source cursor, writes at
// its destination cursor, moves both on by one pixel and reports the lowest
// and highest value it stored. The table and depth procedures take their
// tables from the context's operation pointer: four table pointers t0..t3,
// t0 for channel 0 (R or C, memory sample 2 of a colour pixel).

// Copies of one pixel unchanged.
MV_EXPORT PixelRange* RASTER_Copy8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);   // gray, 8 bits
MV_EXPORT PixelRange* RASTER_Copy24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // RGB, 8 bits
MV_EXPORT PixelRange* RASTER_Copy32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // CMYK, 8 bits
MV_EXPORT PixelRange* RASTER_Copy16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // gray, 16 bits
MV_EXPORT PixelRange* RASTER_Copy48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // RGB, 16 bits
MV_EXPORT PixelRange* RASTER_Copy64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // CMYK, 16 bits

// Table look-ups at equal depth.
MV_EXPORT PixelRange* RASTER_LUTGray8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);   // t0: 256 bytes
MV_EXPORT PixelRange* RASTER_LUTRGB8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);    // t0..t2: 256 bytes
MV_EXPORT PixelRange* RASTER_LUTCMYK8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);   // t0..t3: 256 bytes
MV_EXPORT PixelRange* RASTER_LUTGray16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // t0: 65536 words
MV_EXPORT PixelRange* RASTER_LUTRGB16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);   // t0..t2: 65536 words
MV_EXPORT PixelRange* RASTER_LUTCMYK16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // t0..t3: 65536 words

// Depth conversions through tables.
MV_EXPORT PixelRange* RASTER_Depth8To16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);   // t0: 256 words
MV_EXPORT PixelRange* RASTER_Depth24To48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // t0..t2: 256 words
MV_EXPORT PixelRange* RASTER_Depth32To64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // t0..t3: 256 words
MV_EXPORT PixelRange* RASTER_Depth16To8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);   // t0: 65536 bytes
MV_EXPORT PixelRange* RASTER_Depth48To24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // t0..t2: 65536 bytes
MV_EXPORT PixelRange* RASTER_Depth64To32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);  // t0..t3: 65536 bytes

// Convolution of one gray sample with the FilterKernel (line argument) in
// the neighbourhood scan, post-processed and stored.
MV_EXPORT PixelRange* RASTER_Filter8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* RASTER_Filter16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);

// Depth and tone conversion of an image through four tables (t0 channel 0).
// 0, or -1 for an unsupported depth or sample count or a missing table.
MV_EXPORT int32_t RASTER_Depth(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                               const void* t0, const void* t1, const void* t2, const void* t3,
                               const tag_POSTPROC* post);
// Convolution of a gray 8- or 16-bit image with size x size coefficients
// (row-major from the top-left, not mirrored); the border of size / 2 is not
// written. 0, -1 for another depth, a size below 1 or no kernel, -3 out of memory.
MV_EXPORT int32_t RASTER_CustomFilter(const tag_IMAGEDESC* desc, void* dst, void* src, const double* coef,
                                      int32_t size, const tag_POSTPROC* post);
