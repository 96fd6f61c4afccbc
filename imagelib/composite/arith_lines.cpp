// Line callbacks of the arithmetic scan: the operand's cursors move with the
// source and destination rows.
#include "mvcomposite.h"

int32_t COMPOSITE_PrepLineArithmetic(RasterContext* ctx, uint32_t y, void*) {
  auto* operand = static_cast<SecondOperand*>(ctx->op);
  ctx->srcCur = ctx->srcRow;
  ctx->dstCur = ctx->dstRow;
  if (y == 0) operand->row = operand->first;  // every pass starts at the top
  operand->cur = operand->row;
  return 0;
}

int32_t COMPOSITE_PostLineArithmetic(RasterContext* ctx, uint32_t, void* lineArg) {
  auto* operand = static_cast<SecondOperand*>(ctx->op);
  ctx->srcRow += ctx->srcStride;
  ctx->dstRow += static_cast<const DstGeometry*>(lineArg)->stride;
  operand->row += operand->stride;
  return 0;
}

int32_t COMPOSITE_PrepLine(RasterContext* ctx, uint32_t y, void* lineArg) { return RASTER_PrepLine(ctx, y, lineArg); }
