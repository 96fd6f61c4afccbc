// The colour library: gray-scale conversion, channel mixer, binarisation,
// inversion and the histogram, with the per-pixel procedures they run
// through the raster engine's row driver. Channels are numbered 0 = R or C,
// 1 = G or M, 2 = B or Y, 3 = K (memory samples 2, 1, 0 and 3).
#pragma once
#include <cstddef>
#include <cstdint>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvraster.h"

// Operation data of the channel mixer: output channel k is
// w[k][0] * in0 + w[k][1] * in1 + w[k][2] * in2 + w[k][3] * in3 + c[k].
struct MixerTable {
  double w[4][4];
  double c[4];
};
static_assert(sizeof(MixerTable) == 160);
static_assert(offsetof(MixerTable, c) == 128);

// Operation data of the binarisation procedures.
struct MonoLevels {
  int32_t lower;   // the level of the "greater" and "equal" tests; the window's lower end
  int32_t upper;   // the window's upper end
  double inside;   // stored where the test holds
  double outside;  // stored elsewhere
};
static_assert(sizeof(MonoLevels) == 24);
static_assert(offsetof(MonoLevels, inside) == 8);
static_assert(offsetof(MonoLevels, outside) == 16);

// A histogram: one count table per channel (levels unsigned 32-bit counts,
// a locked movable block from MemAlloc that the receiver unlocks and frees;
// null for channels the image lacks), the number of distinct values per
// channel, and the entries per table (256 or 65536).
struct tag_HISTDATA {
  uint32_t* table[4];
  int32_t distinct[4];
  int32_t levels;
};
static_assert(offsetof(tag_HISTDATA, distinct) == 4 * sizeof(void*));
static_assert(offsetof(tag_HISTDATA, levels) == 4 * sizeof(void*) + 16);

// Gray-scale of an RGB or CMYK image into a gray image of the same depth.
MV_EXPORT int32_t COLOR_GrayScale(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                                  const tag_POSTPROC* post);
// Channel mixer: rows are 5 doubles {weights of input channels 0..3, constant}, one per output channel.
MV_EXPORT int32_t COLOR_ChannelMixer(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                                     const double* row0, const double* row1, const double* row2, const double* row3,
                                     const tag_POSTPROC* post);
// Binarisation of an 8-bit gray image by type 0..5 and two signed levels.
MV_EXPORT int32_t COLOR_MonoChrome(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                                   uint32_t type, int32_t level1, int32_t level2, const tag_POSTPROC* post);
// Inversion: every sample becomes the depth's maximum minus itself.
MV_EXPORT int32_t COLOR_Inverse(const tag_IMAGEDESC* desc, void* dst, void* src);
// Histogram: count tables per channel (handed to the caller), levels and distinct counts.
MV_EXPORT int32_t COLOR_GetHistgram(const tag_IMAGEDESC* desc, void* pixels, uint32_t** table0, uint32_t** table1,
                                    uint32_t** table2, uint32_t** table3, int32_t* levels, int32_t* distinct);

// Gray-scale procedures: 8-bit RGB, 8-bit CMYK, 16-bit RGB, 16-bit CMYK.
MV_EXPORT PixelRange* COLOR_GrayScale24To8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_GrayScale32To8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_GrayScale48To16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_GrayScale64To16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);

// Channel-mixer procedures named by bits per input and output pixel (operation data: MixerTable).
MV_EXPORT PixelRange* COLOR_ChMixer8To8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer24To8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer32To8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer8To24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer24To24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer32To24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer8To32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer24To32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer32To32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer16To16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer48To16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer64To16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer16To48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer48To48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer64To48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer16To64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer48To64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_ChMixer64To64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);

// Binarisation procedures (operation data: MonoLevels): v >= lower, v == lower, lower <= v <= upper.
MV_EXPORT PixelRange* COLOR_GreaterMonoChro8To1Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                    void* arg);
MV_EXPORT PixelRange* COLOR_EqualMonoChro8To1Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                  void* arg);
MV_EXPORT PixelRange* COLOR_WindowMonoChro8To1Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y,
                                                   void* arg);

// Inversion procedures: 8-bit gray, RGB, CMYK; 16-bit gray, RGB, CMYK.
MV_EXPORT PixelRange* COLOR_Inverse8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Inverse24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Inverse32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Inverse16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Inverse48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Inverse64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);

// Counting procedures of the histogram (operation data: tag_HISTDATA); they write nothing.
MV_EXPORT PixelRange* COLOR_Count8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Count24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Count32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Count16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Count48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
MV_EXPORT PixelRange* COLOR_Count64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* arg);
