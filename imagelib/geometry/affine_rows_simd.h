// The AVX2 and AVX-512 row loops of the affine transformation.
#pragma once
#include "affine_rows.h"

namespace mvgeometry {

// The widest loops of a layout this processor runs, or null members when it
// has neither AVX2 nor AVX-512, when MV_SIMD=sse2 asks for the baseline loops
// (MV_SIMD=avx2 stops at AVX2), or when the source is too large for 32-bit
// byte offsets.
AffineRows NearestRowsSimdFor(const AffineSource& source, int bitsPerSample, int channels);
AffineRows BilinearRowsSimdFor(const AffineSource& source, int bitsPerSample, int channels);

}  // namespace mvgeometry
