// Row loops that stand in for the neighbourhood driver with the library's
// procedures: same pixels, same bits. Each takes the context with the
// operation's post-processing copy and the call's frame, and returns 0 or
// -3 when its work arrays cannot be had.
#pragma once
#include <cstdint>

#include "fastscan/frame.h"
#include "mvraster.h"

namespace mvsmooth {

// Whether the window sums of `bytes`-byte samples fit the box rows' 32 bits.
bool BoxRowsFit(int bytes, int64_t kw, int64_t kh);
int32_t BoxRows(RasterContext& ctx, const fastscan::Frame& f);

// Minimum (largest false) or maximum of every window.
int32_t ExtremeRows(RasterContext& ctx, const fastscan::Frame& f, bool largest);

// Median of every window; false in *taken when no row loop serves the size.
int32_t MedianRows(RasterContext& ctx, const fastscan::Frame& f, bool* taken);
// Its loops: 3 x 3 and 5 x 5 networks; other windows of 8 and 16 bits.
int32_t MedianNetworkRows(RasterContext& ctx, const fastscan::Frame& f);
int32_t MedianHistogram8Rows(RasterContext& ctx, const fastscan::Frame& f);
int32_t MedianHistogram16Rows(RasterContext& ctx, const fastscan::Frame& f);

}  // namespace mvsmooth
