// The closure of a feature selection over the quantities each one needs.
#include "mvanalisys.h"

namespace {

uint32_t Closed(uint32_t s) {
  using namespace AnalyColor;
  // In this order: each step sees what the earlier ones added.
  if (s & Feret) s |= Region;
  if (s & GPAngle) s |= GMoment2;
  if (s & GMoment2) s |= Gravity;
  if (s & Gravity) s |= Area | Moment1Org;
  if (s & GravityInt) s |= Area;
  if (s & PAngleOrg) s |= Moment2Org;
  return s;
}

}  // namespace

int32_t ANALY_AddSelectionToGetIntermediateValue(uint32_t* selection) {
  if (selection == nullptr) return -1;
  *selection = Closed(*selection);
  return 0;
}

int32_t ANALY_GetSelectionToGetIntermediateValue(const uint32_t* selection) {
  if (selection == nullptr) return 0;
  const uint32_t s = *selection;
  const uint32_t added = (Closed(s) & ~s) & AnalyColor::AllFeatures;
  return static_cast<int32_t>(added | (s & ~AnalyColor::AllFeatures));
}
