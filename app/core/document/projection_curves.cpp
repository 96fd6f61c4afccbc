// The projection curves drawn over the view while the projection window is
// open.
#include <algorithm>
#include <cstdint>

#include "mvdocument/mvrchild.h"

namespace {

int64_t Scaled(int64_t n, int zoom) { return n * zoom / 1024; }

// One array as a step line. `along(i)` is the view coordinate of entry i's
// start along the axis, `across(t)` turns a height t into the other view
// coordinate, and `point(a, c)` orders the pair for the axis.
template <typename Along, typename Across, typename Point>
MvrCurve StepLine(uint32_t rgb, const uint32_t* values, int count, int first, int end, int64_t extent,
                  Along along, Across across, Point point) {
  MvrCurve curve{rgb, {}};
  if (first >= end) return curve;
  const uint32_t m = *std::max_element(values, values + count);
  const double s = m == 0 ? 0.0 : static_cast<double>(extent) / (4.0 * m);
  auto height = [&](int i) { return across(static_cast<int64_t>(values[i] * s)); };
  curve.points.reserve(static_cast<size_t>(end - first) * 2 + 1);
  curve.points.push_back(point(along(first), height(first)));
  for (int i = first; i < end; ++i) {
    curve.points.push_back(point(along(i + 1), height(i)));
    // No rise after the array's last entry: there is no next value.
    if (i + 1 < count) curve.points.push_back(point(along(i + 1), height(i + 1)));
  }
  return curve;
}

}  // namespace

std::vector<MvrCurve> clsMvrChild::ProjectionCurves(const MvrViewArea& v) const {
  std::vector<MvrCurve> curves;
  const tag_ANALYLOCPRM& r = m_Work.AnalyLoc;
  if (!m_bResultOpen[0] || v.zoom <= 0) return curves;
  const int left = std::max(v.left, 0), right = std::min(v.right, r.Width);
  const int top = std::max(v.top, 0), bottom = std::min(v.bottom, r.Height);
  const int64_t w = Scaled(int64_t{right} - left, v.zoom), h = Scaled(int64_t{bottom} - top, v.zoom);
  // The lowest view row of the visible image, where a zero stands.
  const int base = static_cast<int>(std::min<int64_t>(Scaled(bottom, v.zoom) - v.vScroll, v.clientHeight)) - 1;
  auto x = [&](int column) { return static_cast<int>(Scaled(column, v.zoom) - v.hScroll); };
  auto y = [&](int row) { return static_cast<int>(Scaled(row, v.zoom) - v.vScroll); };
  auto fromBase = [&](int64_t t) { return static_cast<int>(base - t); };
  auto fromLeft = [](int64_t t) { return static_cast<int>(t); };
  auto xy = [](int a, int c) { return std::pair{a, c}; };
  auto yx = [](int a, int c) { return std::pair{c, a}; };
  struct Array {
    int slot;
    uint32_t rgb;
    bool column;
  };
  // Counts and sums per column in red and yellow, per row in dark red and cyan.
  for (const Array& a : {Array{0, 0xFF0000, true}, Array{1, 0xFFFF00, true}, Array{2, 0x800000, false},
                         Array{3, 0x00FFFF, false}}) {
    const auto* values = static_cast<const uint32_t*>(r.Result[a.slot]);
    if (values == nullptr) continue;
    if (a.column) {
      if (r.Width > 0) curves.push_back(StepLine(a.rgb, values, r.Width, left, right, h, x, fromBase, xy));
    } else if (r.Height > 0) {
      curves.push_back(StepLine(a.rgb, values, r.Height, top, bottom, w, y, fromLeft, yx));
    }
  }
  return curves;
}
