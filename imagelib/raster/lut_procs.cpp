// Table procedures at equal depth.
#include "mvraster.h"
#include "table_proc.h"

using mvraster::TableProc;

// Runs one gray 8-bit pixel through table t0 of the set that ctx->op points to, then advances
// srcCur and dstCur by one pixel; the coordinates and line argument go unused.
PixelRange* RASTER_LUTGray8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint8_t, uint8_t, 1>(out, ctx);
}
PixelRange* RASTER_LUTRGB8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint8_t, uint8_t, 3>(out, ctx);
}
PixelRange* RASTER_LUTCMYK8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint8_t, uint8_t, 4>(out, ctx);
}
// At 16 bits each table is indexed by the full sample, so it needs 65536 entries.
PixelRange* RASTER_LUTGray16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint16_t, uint16_t, 1>(out, ctx);
}
PixelRange* RASTER_LUTRGB16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint16_t, uint16_t, 3>(out, ctx);
}
PixelRange* RASTER_LUTCMYK16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return TableProc<uint16_t, uint16_t, 4>(out, ctx);
}
