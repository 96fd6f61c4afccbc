// The composite library: one of fifteen arithmetic and logic operations
// between each sample of a source image and the sample at the same place of
// an operand image, post-processed and stored in a destination image.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvraster.h"

// The operand's walking state, addressed by the context's operation pointer.
struct SecondOperand {
  int32_t width;         // pixels of a row that can be read
  int32_t height;        // rows
  int32_t stride;        // bytes from one row to the next
  const uint8_t* first;  // the operand's first row
  const uint8_t* row;    // the current row
  const uint8_t* cur;    // the current pixel
};

// Operation codes.
enum : int32_t {
  COMPOSITE_OP_ADD = 0,
  COMPOSITE_OP_SUB = 1,
  COMPOSITE_OP_MULTI = 2,
  COMPOSITE_OP_DIV = 3,
  COMPOSITE_OP_MOD = 4,
  COMPOSITE_OP_MAX = 5,
  COMPOSITE_OP_MIN = 6,
  COMPOSITE_OP_AND = 7,
  COMPOSITE_OP_OR = 8,
  COMPOSITE_OP_XOR = 9,
  COMPOSITE_OP_SQUARESUM = 10,
  COMPOSITE_OP_RSS = 11,
  COMPOSITE_OP_POW = 12,
  COMPOSITE_OP_LOG = 13,
  COMPOSITE_OP_ATAN = 14,
};

// Combines source and operand into the destination: 0, or -1 for an
// operation above 14, a depth other than 8 or 16 bits or a colour type other
// than gray, RGB or CMYK; otherwise the raster driver's result.
MV_EXPORT int32_t COMPOSITE_Arithmetic(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc,
                                       void* src, const tag_IMAGEDESC* operandDesc, void* operand,
                                       int32_t operation, const tag_POSTPROC* post);
// Before each row: cursors to the row starts; row 0 restarts the operand.
MV_EXPORT int32_t COMPOSITE_PrepLineArithmetic(RasterContext* ctx, uint32_t y, void* lineArg);
// After each row: source, destination and operand move one row down.
MV_EXPORT int32_t COMPOSITE_PostLineArithmetic(RasterContext* ctx, uint32_t y, void* lineArg);
// The engine's RASTER_PrepLine, exported again.
MV_EXPORT int32_t COMPOSITE_PrepLine(RasterContext* ctx, uint32_t y, void* lineArg);

// Per-pixel procedures, by operation and total bits per pixel: 8 gray, 24
// RGB, 32 CMYK at 8 bits per sample; 16, 48, 64 at 16 bits. a is the source
// sample, b the operand sample, M the largest sample value; "outside" is a
// pixel beyond the operand's width or height.
// Add: a + b; outside a.
MV_EXPORT PixelRange* COMPOSITE_Add8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Add24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Add32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Add16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Add48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Add64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Sub: a - b; outside a.
MV_EXPORT PixelRange* COMPOSITE_Sub8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Sub24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Sub32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Sub16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Sub48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Sub64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Multi: a * b; outside a (16 bits: saturating store).
MV_EXPORT PixelRange* COMPOSITE_Multi8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Multi24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Multi32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Multi16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Multi48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Multi64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Div: a / b, M for b = 0; outside M.
MV_EXPORT PixelRange* COMPOSITE_Div8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Div24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Div32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Div16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Div48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Div64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Mod: remainder of a / b, 0 for b = 0; outside 0.
MV_EXPORT PixelRange* COMPOSITE_Mod8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Mod24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Mod32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Mod16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Mod48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Mod64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Max: the larger of a and b; outside a.
MV_EXPORT PixelRange* COMPOSITE_Max8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Max24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Max32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Max16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Max48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Max64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Min: the smaller of a and b; outside a.
MV_EXPORT PixelRange* COMPOSITE_Min8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Min24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Min32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Min16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Min48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Min64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// And: a AND b; outside a.
MV_EXPORT PixelRange* COMPOSITE_And8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_And24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_And32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_And16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_And48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_And64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Or: a OR b; outside a.
MV_EXPORT PixelRange* COMPOSITE_Or8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Or24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Or32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Or16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Or48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Or64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Xor: a XOR b; outside a.
MV_EXPORT PixelRange* COMPOSITE_Xor8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Xor24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Xor32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Xor16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Xor48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Xor64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// SquareSum: a^2 + b^2; outside a^2 (16 bits: saturating store).
MV_EXPORT PixelRange* COMPOSITE_SquareSum8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_SquareSum24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_SquareSum32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_SquareSum16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_SquareSum48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_SquareSum64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// RSS: sqrt(a^2 + b^2); outside a.
MV_EXPORT PixelRange* COMPOSITE_RSS8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_RSS24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_RSS32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_RSS16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_RSS48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_RSS64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Pow: a to the power b, 0^0 = 0, POW_HUGE from the guard on; outside 0 (saturating store).
MV_EXPORT PixelRange* COMPOSITE_Pow8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Pow24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Pow32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Pow16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Pow48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Pow64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Log: log of a to the base b (M for b = 1, 0 for b = 0; 1 for a = b = 0); outside 1 for a = 0, else 0.
MV_EXPORT PixelRange* COMPOSITE_Log8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Log24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Log32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Log16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Log48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Log64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
// Atan: atan2(a, b), 0 for a = b = 0; outside 0.
MV_EXPORT PixelRange* COMPOSITE_Atan8Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Atan24Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Atan32Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Atan16Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Atan48Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
MV_EXPORT PixelRange* COMPOSITE_Atan64Proc(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y, void* lineArg);
