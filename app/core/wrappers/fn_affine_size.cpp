// Output size of an affine transformation.
#include <cmath>
#include <cstdint>

#include "mvwrappers/wrappers.h"

namespace {

// Half the pixel a scaled-down axis loses at each end.
double EdgeShift(double m) {
  const double s = std::fabs(m) > 0.9999999999 ? 1.0 / std::fabs(m) : 1.0;
  return (1.0 - s) * 0.5;
}

}  // namespace

int FnAffineSize(int32_t* width, int32_t* height, tag_AFFINEPRM r) {
  for (double v : {r.XX, r.XY, r.YX, r.YY, r.OrgX, r.OrgY})
    if (!std::isfinite(v)) return -1;
  const double kXX = EdgeShift(r.XX), kXY = EdgeShift(r.XY), kYX = EdgeShift(r.YX), kYY = EdgeShift(r.YY);
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const auto& [sx, sy] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {-1.0, 1.0}, {1.0, 1.0}}) {
    const double x = r.XX * sx * (r.OrgX + kXX) + r.XY * sy * (r.OrgY + kXY);
    const double y = r.YX * sx * (r.OrgX + kYX) + r.YY * sy * (r.OrgY + kYY);
    minX = std::fmin(minX, x), maxX = std::fmax(maxX, x);
    minY = std::fmin(minY, y), maxY = std::fmax(maxY, y);
  }
  // Huge factors and near-singular matrices reach sizes beyond 32 bits:
  // refused, never wrapped.
  const double w = std::trunc(maxX - minX + 1.0);
  const double h = std::trunc(maxY - minY + 1.0);
  if (!(w >= 1.0 && w <= INT32_MAX && h >= 1.0 && h <= INT32_MAX)) return -1;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return 0;
}
