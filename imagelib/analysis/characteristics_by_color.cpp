// ANALY_GetCharacteristicsByColor: features per gray value. The first scan
// gathers everything a pixel and its neighbours give; the integer centroid
// and the sums about the centroid each need further scans.
#include <algorithm>
#include <cmath>

#include "analysis_rules.h"
#include "scans.h"

namespace {

using namespace AnalyColor;
using mvanaly::FeatureScan;

// The double nearest to 90 / pi: half the angle of atan2, in degrees.
constexpr double kHalfAngleDegrees = 28.64788975654116;

// Turns sums of products into principal-axis angles in (-90, 90].
void Angles(double* angle, const AnalyPair* moment2) {
  for (int v = 0; v < GrayLevels; ++v) {
    if (angle[v] == AnalyNoPixel) continue;
    const double s = angle[v];
    const double d = moment2[v].x - moment2[v].y;
    angle[v] = s == 0 && d == 0 ? 0 : std::atan2(2 * s, d) * kHalfAngleDegrees;
  }
}

void StartCentroidCounters(uint32_t* counter, const uint32_t* area) {
  for (int v = 0; v < GrayLevels; ++v) counter[v] = static_cast<uint32_t>((uint64_t{area[v]} + 1) / 2);
}

int32_t Measure(ByColorWork& work, const tag_IMAGEDESC* desc, void* pixels) {
  const uint32_t s = work.selection;
  void** slot = work.slots;
  if (int32_t rc = mvanaly::RunFeatureScan(FeatureScan::kFirst, work, desc, pixels); rc != 0) return rc;

  const auto* area = static_cast<const uint32_t*>(slot[AreaSlot]);
  if (s & Gravity) {
    auto* g = static_cast<AnalyPair*>(slot[GravitySlot]);
    const auto* m1 = static_cast<const AnalyPair*>(slot[Moment1OrgSlot]);
    for (int v = 0; v < GrayLevels; ++v) {
      if (area[v] == 0) continue;
      const double n = area[v];
      g[v] = {m1[v].x / n, m1[v].y / n};
    }
  }
  if (s & GravityInt) {
    StartCentroidCounters(work.halfCount, area);
    if (int32_t rc = mvanaly::RunFeatureScan(FeatureScan::kRowCentroid, work, desc, pixels); rc != 0) return rc;
    StartCentroidCounters(work.halfCount, area);
    if (int32_t rc = mvanaly::RunFeatureScan(FeatureScan::kColumnCentroid, work, desc, pixels); rc != 0) return rc;
  }
  if (s & PAngleOrg)
    Angles(static_cast<double*>(slot[PAngleOrgSlot]), static_cast<const AnalyPair*>(slot[Moment2OrgSlot]));
  if (s & (GMoment2 | GPAngle)) {
    if (int32_t rc = mvanaly::RunFeatureScan(FeatureScan::kAboutCentroid, work, desc, pixels); rc != 0) return rc;
  }
  if (s & GPAngle) Angles(static_cast<double*>(slot[GPAngleSlot]), static_cast<const AnalyPair*>(slot[GMoment2Slot]));
  return 0;
}

}  // namespace

int32_t ANALY_GetCharacteristicsByColor(const tag_IMAGEDESC* desc, void* pixels, const uint32_t* selection,
                                        void** slots) {
  if (desc == nullptr || pixels == nullptr || selection == nullptr || slots == nullptr) return -1;
  ByColorWork work{*selection, {}, nullptr};
  ANALY_AddSelectionToGetIntermediateValue(&work.selection);
  work.selection |= Region;  // always measured and returned

  int32_t rc = ANALY_AllocByColorBuffer(&work.selection, work.slots);
  if (rc == 0) rc = ANALY_AllocByColorWorkBuffer(&work.selection, &work.halfCount);
  if (rc == 0) rc = Measure(work, desc, pixels);
  if (rc != 0) {
    ANALY_FreeByColorBuffer(work.slots);
    ANALY_FreeByColorWorkBuffer(&work.halfCount);
    return rc;
  }
  // Hand over what the caller chose, and Region; drop what only served the others.
  const uint32_t intermediate = static_cast<uint32_t>(ANALY_GetSelectionToGetIntermediateValue(selection)) & ~Region;
  ANALY_FreeByColorBufferSelectively(&intermediate, work.slots);
  std::copy_n(work.slots, SlotCount, slots);
  ANALY_FreeByColorWorkBuffer(&work.halfCount);
  return 0;
}
