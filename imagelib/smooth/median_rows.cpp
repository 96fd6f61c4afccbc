// Which row loop computes a median: selection networks for 3 x 3 and 5 x 5,
// the column-count histograms for other 8-bit windows, the layered counts
// for other 16-bit windows.
#include "smooth_rows.h"

namespace mvsmooth {

int32_t MedianRows(RasterContext& ctx, const fastscan::Frame& f, bool* taken) {
  *taken = true;
  if (f.kw == f.kh && (f.kw == 3 || f.kw == 5)) return MedianNetworkRows(ctx, f);
  // The counts of a window must fit 15 bits (16 for the layered counts).
  if (f.bytes == 1 && f.kw * f.kh < (1 << 15)) return MedianHistogram8Rows(ctx, f);
  if (f.bytes == 2 && f.kw * f.kh < (1 << 16)) return MedianHistogram16Rows(ctx, f);
  *taken = false;
  return 0;
}

}  // namespace mvsmooth
