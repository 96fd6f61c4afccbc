// Copy procedures: one pixel unchanged.
#include "mvraster.h"
#include "mvraster_kernels.h"

namespace {

// T is the sample type and C the samples per pixel, so both cursors move by sizeof(T) * C bytes
// per call: 1 for 8-bit gray, 3 for 8-bit RGB, 8 for 16-bit CMYK (2 × 4).
template <class T, int C>
PixelRange* CopyProc(PixelRange* out, RasterContext* ctx) {
  *out = mvraster::CopyPixel<T, C>(ctx->srcCur, ctx->dstCur);
  // Advancing both cursors after the copy is what lets the driver call the procedure again for the
  // next pixel without passing a position.
  ctx->srcCur += sizeof(T) * C;
  ctx->dstCur += sizeof(T) * C;
  return out;
}

}  // namespace

// x, y and the line argument are ignored: the context's cursors alone say where to read and write.
PixelRange* RASTER_Copy8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CopyProc<uint8_t, 1>(out, ctx);
}
PixelRange* RASTER_Copy24Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CopyProc<uint8_t, 3>(out, ctx);
}
PixelRange* RASTER_Copy32Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CopyProc<uint8_t, 4>(out, ctx);
}
PixelRange* RASTER_Copy16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CopyProc<uint16_t, 1>(out, ctx);
}
PixelRange* RASTER_Copy48Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CopyProc<uint16_t, 3>(out, ctx);
}
PixelRange* RASTER_Copy64Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return CopyProc<uint16_t, 4>(out, ctx);
}
