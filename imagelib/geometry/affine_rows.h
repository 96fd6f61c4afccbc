// Row loops of the affine transformation over the per-pixel rules of
// affine_kernel.h, one per sampling and pixel layout.
#pragma once
#include <cstdint>

#include "affine_kernel.h"

namespace mvgeometry {

// Computes destination pixels x0..x1-1 of row y into dst (the row's pixel x0).
using AffineRow = void (*)(const AffineWork& work, const AffineSource& source, uint32_t y, int32_t x0,
                           int32_t x1, uint8_t* dst);

// The row loop for 8 or 16 bits per sample and 1, 3 or 4 channels; null for
// any other layout.
AffineRow NearestRowFor(int bitsPerSample, int channels);
AffineRow BilinearRowFor(int bitsPerSample, int channels);

}  // namespace mvgeometry
