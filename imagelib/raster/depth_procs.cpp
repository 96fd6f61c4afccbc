// Depth procedures: 8-bit samples to 16 bits and back through tables.
#include "mvraster.h"
#include "table_proc.h"

using mvraster::TableProc;

// Each wrapper only fixes TableProc's input type, output type and channel count; the tables come
// from the context, so x, y and the line argument go unused.
PixelRange* RASTER_Depth8To16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint8_t, uint16_t, 1>(out, ctx);
}
PixelRange* RASTER_Depth24To48Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint8_t, uint16_t, 3>(out, ctx);
}
PixelRange* RASTER_Depth32To64Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint8_t, uint16_t, 4>(out, ctx);
}
// Going down from 16 bits, the input sample indexes the table, so each table used must cover all
// 65536 values; with 3 channels one pixel reads 6 bytes and writes 3.
PixelRange* RASTER_Depth16To8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint16_t, uint8_t, 1>(out, ctx);
}
PixelRange* RASTER_Depth48To24Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint16_t, uint8_t, 3>(out, ctx);
}
PixelRange* RASTER_Depth64To32Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint16_t, uint8_t, 4>(out, ctx);
}
