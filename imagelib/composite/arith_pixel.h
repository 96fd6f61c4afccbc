// One pixel of an arithmetic operation, as the exported procedures compute it.
#pragma once
#include "arith_rules.h"

namespace mvcomposite {

// Whether pixel (x, y) has an operand pixel (unsigned comparisons).
inline bool InsideOperand(const SecondOperand& operand, uint32_t x, uint32_t y) {
  return x < static_cast<uint32_t>(operand.width) && y < static_cast<uint32_t>(operand.height);
}

template <Op op, class T, int C>
PixelRange* ArithPixel(PixelRange* out, RasterContext* ctx, uint32_t x, uint32_t y) {
  using mvraster::LoadSample;
  auto& operand = *static_cast<SecondOperand*>(ctx->op);
  const bool inside = InsideOperand(operand, x, y);
  for (int c = 0; c < C; ++c) {
    const size_t at = c * sizeof(T);
    const uint32_t a = LoadSample<T>(ctx->srcCur + at);
    const double v = inside ? Inside<op, T>(a, LoadSample<T>(operand.cur + at)) : Outside<op, T>(a);
    const double w = RasterPostProcess(*ctx, v);
    mvraster::StoreSample<T>(ctx->dstCur + at, Store<op, T>(w));
    if (c == 0) {
      out->low = out->high = w;
    } else {
      mvraster::Extend(*out, w);
    }
  }
  ctx->srcCur += C * sizeof(T);
  ctx->dstCur += C * sizeof(T);
  operand.cur += C * sizeof(T);
  return out;
}

}  // namespace mvcomposite
