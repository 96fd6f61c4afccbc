// Row loops of the affine transformation over the per-pixel rules of
// affine_kernel.h: a plan per destination row, then runs over blocks of it.
#pragma once
#include <cstdint>

#include "affine_plan.h"

namespace mvgeometry {

struct AffineRows {
  // The plan of row y over the window columns [x0, x1).
  RowPlan (*plan)(const AffineWork& work, const AffineSource& source, uint32_t y, int32_t x0, int32_t x1);
  // Computes pixels x0..x1-1 of row y into dst (the row's pixel x0).
  void (*run)(const AffineWork& work, const AffineSource& source, const RowPlan& plan, uint32_t y, int32_t x0,
              int32_t x1, uint8_t* dst);
};

// The loops for a source of 8 or 16 bits per sample and 1, 3 or 4 channels,
// the fastest this processor runs; null members for any other layout.
AffineRows NearestRowsFor(const AffineSource& source, int bitsPerSample, int channels);
AffineRows BilinearRowsFor(const AffineSource& source, int bitsPerSample, int channels);

}  // namespace mvgeometry
