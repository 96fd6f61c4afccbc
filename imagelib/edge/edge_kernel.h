// The per-pixel rule of the edge operators, written once: the exported
// procedures run it for one pixel, the entry point's row loops for whole
// rows of the fixed operators.
#pragma once
#include <cmath>
#include <cstdint>

#include "mvedge.h"
#include "mvraster_kernels.h"

namespace mvedge {

// 3 x 3 kernels, row-major from the top-left, applied without mirroring.
// "Roberts" is the pair of central differences, as the program has always had it.
inline constexpr double kRoberts[18] = {0, 0, 0, -1, 0, 1, 0, 0, 0,  //
                                        0, -1, 0, 0, 0, 0, 0, 1, 0};
inline constexpr double kPrewitt[18] = {-1, 0, 1, -1, 0, 1, -1, 0, 1,  //
                                        -1, -1, -1, 0, 0, 0, 1, 1, 1};
inline constexpr double kSobel[18] = {-1, 0, 1, -2, 0, 2, -1, 0, 1,  //
                                      -1, -2, -1, 0, 0, 0, 1, 2, 1};
inline constexpr double kLaplacian[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};

// One kernel's response: the products summed from 0 row by row, left to right.
template <class T>
inline double Response(const double* coef, uint8_t* const* rows) {
  return mvraster::ConvolvePixel<T>(coef, 3, 3, rows);
}

// The two responses combined: sum of absolute values, or root of the sum of squares.
template <bool Rss>
inline double Combine(double r0, double r1) {
  if constexpr (Rss) {
    return std::sqrt(r0 * r0 + r1 * r1);
  } else {
    return std::fabs(r0) + std::fabs(r1);
  }
}

// One pixel of a gradient procedure: the kernels of `work` at the kernel's
// row cursors, combined, post-processed and stored at the destination cursor.
template <class T, bool Rss>
inline PixelRange* GradientPixel(PixelRange* out, RasterContext* ctx, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  const auto* work = static_cast<const EdgeWork*>(ctx->op);
  double r[2] = {0.0, 0.0};
  for (int32_t k = 0; k < work->kernelCount && k < 2; ++k)
    r[k] = Response<T>(kernel->coef + static_cast<ptrdiff_t>(k) * work->coefPerKernel, kernel->rowCursor);
  const double v = Combine<Rss>(r[0], r[1]);
  for (int i = 0; i < 3; ++i) kernel->rowCursor[i] += sizeof(T);
  const double w = RASTER_PostProcessing(ctx, v);
  mvraster::StoreSample<T>(ctx->dstCur, mvraster::StoreValue<T>(w));
  ctx->dstCur += sizeof(T);
  out->low = out->high = w;
  return out;
}

}  // namespace mvedge
