// The exported per-pixel procedures of the gradient operators.
#include "edge_kernel.h"
#include "mvedge.h"

// The driver's x and y go unused: the context and line argument fully determine the pixel, and the
// false flag selects the sum of absolute responses.
PixelRange* EDGE_AbsPlus8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  return mvedge::GradientPixel<uint8_t, false>(out, ctx, lineArg);
}
PixelRange* EDGE_AbsPlus16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  return mvedge::GradientPixel<uint16_t, false>(out, ctx, lineArg);
}
// The true flag selects the root of the sum of squared responses; the 16-bit variants differ only
// in sample type.
PixelRange* EDGE_RssPlus8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  return mvedge::GradientPixel<uint8_t, true>(out, ctx, lineArg);
}
PixelRange* EDGE_RssPlus16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  return mvedge::GradientPixel<uint16_t, true>(out, ctx, lineArg);
}
