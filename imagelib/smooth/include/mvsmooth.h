// MVSMOOTH: smoothing and rank filters of gray images of 8 or 16 bits per
// sample on the raster engine's neighbourhood driver. Source and destination
// share one descriptor and are different buffers; the border of size / 2
// pixels is never written.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvraster.h"

// Operation data of the box average (the context's operation pointer).
struct FlatWork {
  double total;       // the sum of the current window
  double* startSums;  // kw - 1 column sums of a line's first window (null when kw is 1)
  double* ring;       // kw sums of the columns that entered last, newest first
};

// Operation data of the rank filters: the rank searched for and one count
// per sample value (the 8-bit procedures use the first 256).
struct RankWork {
  int32_t target;
  int32_t counts[65536];
};

// Entry points: 0; -1 for another depth, a size below 1 or a missing
// argument; -3 out of memory; otherwise the driver's result.
MV_EXPORT int32_t SMOOTH_AverageFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size,
                                       const tag_POSTPROC* post);  // box average
MV_EXPORT int32_t SMOOTH_GaussianFilter(const tag_IMAGEDESC* desc, void* dst, void* src, double sigma, int32_t size,
                                        const tag_POSTPROC* post);  // Gaussian weights, normalised by their sum
MV_EXPORT int32_t SMOOTH_MedianFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size,
                                      const tag_POSTPROC* post);  // the (size * size / 2 + 1)-th smallest
MV_EXPORT int32_t SMOOTH_MinimumFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size,
                                       const tag_POSTPROC* post);  // the smallest of the window
MV_EXPORT int32_t SMOOTH_MaximumFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size,
                                       const tag_POSTPROC* post);  // the largest of the window

// Box average callbacks (operation data: FlatWork; line argument: FilterKernel).
MV_EXPORT int32_t SMOOTH_FlatFilterPrep(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src,
                                        FilterKernel* kernel);  // RASTER_PrepFilter, then the FlatWork arrays
MV_EXPORT int32_t SMOOTH_FlatFilter8PrepLine(RasterContext* ctx, uint32_t y, void* lineArg);   // first window, 8 bits
MV_EXPORT int32_t SMOOTH_FlatFilter16PrepLine(RasterContext* ctx, uint32_t y, void* lineArg);  // first window, 16 bits
MV_EXPORT PixelRange* SMOOTH_FlatFilter8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                             void* lineArg);  // running window sum, 8 bits
MV_EXPORT PixelRange* SMOOTH_FlatFilter16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                              void* lineArg);  // running window sum, 16 bits
MV_EXPORT int32_t SMOOTH_FlatFilterPost(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src,
                                        FilterKernel* kernel);  // releases the arrays, then RASTER_PostFilter

// Rank filter callbacks (operation data: RankWork; line argument: FilterKernel).
MV_EXPORT int32_t SMOOTH_RankFilter8PrepLine(RasterContext* ctx, uint32_t y, void* lineArg);   // first window counts, 8 bits
MV_EXPORT int32_t SMOOTH_RankFilter16PrepLine(RasterContext* ctx, uint32_t y, void* lineArg);  // first window counts, 16 bits
MV_EXPORT PixelRange* SMOOTH_AscendFilter8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                               void* lineArg);  // target-th smallest, 8 bits
MV_EXPORT PixelRange* SMOOTH_AscendFilter16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                void* lineArg);  // target-th smallest, 16 bits
MV_EXPORT PixelRange* SMOOTH_DescendFilter8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                void* lineArg);  // target-th largest, 8 bits
MV_EXPORT PixelRange* SMOOTH_DescendFilter16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                 void* lineArg);  // target-th largest, 16 bits
