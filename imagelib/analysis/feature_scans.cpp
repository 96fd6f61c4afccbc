// The four feature scans, each through the driver or as plain loops over
// the same per-pixel rules in the same pixel order (so every double sum is
// formed in the same order).
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "analysis_rules.h"
#include "scans.h"

namespace mvanaly {
namespace {

struct Image {
  const uint8_t* pixels;
  ptrdiff_t stride;
  uint32_t width, height;
  const uint8_t* row(uint32_t y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
};

void FirstScanRows(const ByColorWork& work, const Image& im) {
  const FirstScanArrays a = FirstScanArraysOf(work);
  for (uint32_t y = 0; y < im.height; ++y) {
    const uint8_t* row = im.row(y);
    for (uint32_t x = 0; x < im.width; ++x) FirstScanPixel(a, row + x, im.stride, x, y, im.width, im.height);
  }
}

void CentroidRows(const ByColorWork& work, const Image& im, bool columns) {
  auto* centroid = Selected<AnalyPoint>(work.selection, AnalyColor::GravityInt,
                                        work.slots[AnalyColor::GravityIntSlot]);
  uint32_t* counter = work.halfCount;
  if (centroid == nullptr || counter == nullptr) return;
  if (!columns) {
    for (uint32_t y = 0; y < im.height; ++y) {
      const uint8_t* row = im.row(y);
      for (uint32_t x = 0; x < im.width; ++x) CentroidPixel(&counter[row[x]], &centroid[row[x]].y, y);
    }
    return;
  }
  // Column order without walking down columns: count each value per column
  // over a strip of columns in row order, then let every column take its
  // pixels of a value at once. The counter passes 1 inside a column exactly
  // when it starts at 1..m for the m pixels there, and ends at the same value
  // as m single steps would leave.
  constexpr uint32_t kStrip = 32;
  uint32_t count[kStrip][GrayLevels];
  for (uint32_t x0 = 0; x0 < im.width; x0 += kStrip) {
    const uint32_t strip = std::min(kStrip, im.width - x0);
    std::memset(count, 0, sizeof count);
    for (uint32_t y = 0; y < im.height; ++y) {
      const uint8_t* row = im.row(y) + x0;
      for (uint32_t i = 0; i < strip; ++i) ++count[i][row[i]];
    }
    for (uint32_t i = 0; i < strip; ++i)
      for (int v = 0; v < GrayLevels; ++v) {
        const uint32_t m = count[i][v];
        if (m == 0 || counter[v] == 0) continue;
        if (counter[v] <= m) centroid[v].x = static_cast<int32_t>(x0 + i);
        counter[v] = counter[v] > m ? counter[v] - m : 0;
      }
  }
}

void AboutCentroidRows(const ByColorWork& work, const Image& im) {
  const AboutCentroidArrays a = AboutCentroidArraysOf(work);
  for (uint32_t y = 0; y < im.height; ++y) {
    const uint8_t* row = im.row(y);
    for (uint32_t x = 0; x < im.width; ++x) AboutCentroidPixel(a, row[x], x, y);
  }
}

}  // namespace

int32_t RunFeatureScan(FeatureScan scan, ByColorWork& work, const tag_IMAGEDESC* desc, void* pixels) {
  if (!RowLoopsApply(*desc)) {
    switch (scan) {
      case FeatureScan::kFirst:
        return DriverScan(false, ANALY_ByColor8Proc, &work, desc, pixels);
      case FeatureScan::kRowCentroid:
        return DriverScan(false, ANALY_GetVerticalGravity8Proc, &work, desc, pixels);
      case FeatureScan::kColumnCentroid:
        return DriverScan(true, ANALY_GetHorizontalGravity8Proc, &work, desc, pixels);
      case FeatureScan::kAboutCentroid:
        return DriverScan(false, ANALY_ByColor8OnGravity8Proc, &work, desc, pixels);
    }
  }
  if (desc->width <= 0 || desc->height <= 0) return 0;
  const Image im{static_cast<const uint8_t*>(pixels), desc->stride, static_cast<uint32_t>(desc->width),
                 static_cast<uint32_t>(desc->height)};
  switch (scan) {
    case FeatureScan::kFirst:
      FirstScanRows(work, im);
      break;
    case FeatureScan::kRowCentroid:
    case FeatureScan::kColumnCentroid:
      CentroidRows(work, im, scan == FeatureScan::kColumnCentroid);
      break;
    case FeatureScan::kAboutCentroid:
      AboutCentroidRows(work, im);
      break;
  }
  return 0;
}

}  // namespace mvanaly
