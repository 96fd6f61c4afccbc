// Row plans of the affine transformation: intervals of x found by binary
// search over monotone tests.
#include "affine_plan.h"

#include <algorithm>
#include <cmath>

namespace mvgeometry {
namespace {

// The x in [a, b) where a monotone test holds: one end of the interval is a
// or b, the other is found by bisection.
template <class Test>
RowSpan Where(int32_t a, int32_t b, const Test& test) {
  if (a >= b) return {a, a};
  const bool atFirst = test(a), atLast = test(b - 1);
  if (atFirst == atLast) return atFirst ? RowSpan{a, b} : RowSpan{a, a};
  // The change lies between lo (test == atFirst) and hi (test != atFirst).
  int32_t lo = a, hi = b - 1;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    (test(mid) == atFirst ? lo : hi) = mid;
  }
  return atFirst ? RowSpan{a, hi} : RowSpan{hi, b};
}

RowSpan Both(RowSpan p, RowSpan q) {
  const int32_t first = std::max(p.first, q.first);
  return {first, std::max(first, std::min(p.last, q.last))};
}

// The two source coordinates of pixel x of row y, as the procedures form them.
struct RowCoords {
  const AffineWork& w;
  double dy;
  double X(int32_t x) const { return SourceCoord<double>(x - w.OffsetX, dy, w.m00, w.m01, w.OrgX); }
  double Y(int32_t x) const { return SourceCoord<double>(x - w.OffsetX, dy, w.m10, w.m11, w.OrgY); }
  bool Finite(int32_t a, int32_t b) const {
    return std::isfinite(X(a)) && std::isfinite(X(b - 1)) && std::isfinite(Y(a)) && std::isfinite(Y(b - 1));
  }
};

}  // namespace

RowPlan PlanNearestRow(const AffineWork& work, const AffineSource& s, uint32_t y, int32_t x0, int32_t x1,
                       int32_t lastIndex) {
  const RowCoords at{work, y - work.OffsetY};
  if (x0 < x1 && !at.Finite(x0, x1)) return {false, {x0, x1}, {x0, x0}};
  RowSpan inside = Where(x0, x1, [&](int32_t x) { return at.X(x) >= -0.4999999999; });
  inside = Both(inside, Where(x0, x1, [&](int32_t x) { return at.X(x) <= s.width - 0.5000000001; }));
  inside = Both(inside, Where(x0, x1, [&](int32_t x) { return at.Y(x) >= -0.4999999999; }));
  inside = Both(inside, Where(x0, x1, [&](int32_t x) { return at.Y(x) <= s.height - 0.5000000001; }));
  // ix = min(trunc(sx + 0.5), W - 1) <= lastIndex, for 0 <= lastIndex < W - 1.
  RowSpan fast = inside;
  if (lastIndex < 0) fast = {inside.first, inside.first};
  else if (lastIndex < s.width - 1)
    fast = Both(fast, Where(x0, x1, [&](int32_t x) { return at.X(x) + 0.5 < lastIndex + 1.0; }));
  return {true, inside, fast};
}

RowPlan PlanBilinearRow(const AffineWork& work, const AffineSource& s, uint32_t y, int32_t x0, int32_t x1,
                        int32_t lastIndex) {
  const RowCoords at{work, y - work.OffsetY};
  if (x0 < x1 && !at.Finite(x0, x1)) return {false, {x0, x1}, {x0, x0}};
  RowSpan inside = Where(x0, x1, [&](int32_t x) { return at.X(x) >= -0.9999999999; });
  inside = Both(inside, Where(x0, x1, [&](int32_t x) { return at.X(x) <= s.width - 1e-10; }));
  inside = Both(inside, Where(x0, x1, [&](int32_t x) { return at.Y(x) >= -0.9999999999; }));
  inside = Both(inside, Where(x0, x1, [&](int32_t x) { return at.Y(x) <= s.height - 1e-10; }));
  // Of a position that passed: the first neighbour index is >= 0 exactly when
  // the coordinate is above -1e-10 (between -1e-10 and 0 it counts as 0), and
  // at most k >= 0 exactly when the coordinate is below k + 1.
  const int32_t lastX = std::min(lastIndex, s.width - 2), lastY = s.height - 2;
  if (lastX < 0 || lastY < 0) return {true, inside, {inside.first, inside.first}};
  RowSpan fast = inside;
  fast = Both(fast, Where(x0, x1, [&](int32_t x) { return at.X(x) > -1e-10; }));
  fast = Both(fast, Where(x0, x1, [&](int32_t x) { return at.X(x) < lastX + 1.0; }));
  fast = Both(fast, Where(x0, x1, [&](int32_t x) { return at.Y(x) > -1e-10; }));
  fast = Both(fast, Where(x0, x1, [&](int32_t x) { return at.Y(x) < lastY + 1.0; }));
  return {true, inside, fast};
}

}  // namespace mvgeometry
