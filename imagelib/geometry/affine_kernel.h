// The per-pixel rules of the affine transformation (affine_kernel.inc) for
// the baseline processor, with what they need of the source.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mvgeometry.h"
#include "mvraster_kernels.h"

// The records of the row loops live in a namespace of their own, without
// functions, so that argument-dependent lookup never brings the baseline
// rules into the code compiled for other targets (affine_rows_simd.cpp).
namespace mvgeometry::records {

// What the procedures need of the source besides the AffineWork.
struct AffineSource {
  const uint8_t* pixels;
  int32_t width;   // W, never negative
  int32_t height;  // H, never negative
  ptrdiff_t stride;
};

// Where along a destination row the loops write, and where they may take
// their fast path (affine_plan.h finds both).
struct RowSpan {
  int32_t first, last;  // [first, last)
};

struct RowPlan {
  // False when a source position at either end of the row is not finite;
  // then every pixel takes the one-pixel rules.
  bool monotone;
  RowSpan inside;  // the pixels whose position passes the test
  RowSpan fast;    // within inside: every neighbour lies in the source and
                   // its first index is at most the caller's limit
};

}  // namespace mvgeometry::records

namespace mvgeometry {

using records::AffineSource;
using records::RowPlan;
using records::RowSpan;

inline AffineSource SourceOf(const RasterContext& ctx) {
  const auto& work = *static_cast<const AffineWork*>(ctx.op);
  return {work.src, static_cast<int32_t>(ctx.srcWidth), static_cast<int32_t>(ctx.srcHeight), ctx.srcStride};
}

#include "affine_kernel.inc"

}  // namespace mvgeometry
