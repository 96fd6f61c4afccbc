// Where along a destination row the affine transformation writes, and where
// it may take the fast loops. Along a row every source coordinate is a
// monotone function of x (each step, x - OffsetX, times a constant, plus a
// constant, rounds monotonically), so each test of the per-pixel rules holds
// on one interval of x, which a binary search over the exact rule finds.
#pragma once
#include <cstdint>

#include "affine_kernel.h"

namespace mvgeometry {

// Nearest neighbour: fast pixels have ix <= lastIndex (the source pixel and
// whatever a loop reads after it lie in the row).
RowPlan PlanNearestRow(const AffineWork& work, const AffineSource& source, uint32_t y, int32_t x0, int32_t x1,
                       int32_t lastIndex);

// Bilinear: fast pixels have all four neighbours in the source and
// x0 <= lastIndex.
RowPlan PlanBilinearRow(const AffineWork& work, const AffineSource& source, uint32_t y, int32_t x0, int32_t x1,
                        int32_t lastIndex);

}  // namespace mvgeometry
