// ANALY_AllocByColorBuffer, ANALY_FreeByColorBuffer and
// ANALY_FreeByColorBufferSelectively: the feature arrays, one per selected
// quantity, 256 entries each, started at the "no pixel" marker.
#include <algorithm>
#include <climits>

#include "locked_block.h"
#include "mvanalisys.h"

namespace {

using namespace AnalyColor;

// Links a selection bit to the slot of its array; bit order and slot order differ, e.g. Gravity is
// bit 0x010 but slot 5.
struct FeatureArray {
  uint32_t bit;
  int slot;
};

// Every feature with an array of its own, in bit order.
constexpr FeatureArray kArrays[] = {
    {Area, AreaSlot},           {Region, RegionSlot},         {GravityInt, GravityIntSlot},
    {Gravity, GravitySlot},     {OutLen4, OutLen4Slot},       {OutLen8, OutLen8Slot},
    {Moment1Org, Moment1OrgSlot}, {Moment2Org, Moment2OrgSlot}, {PAngleOrg, PAngleOrgSlot},
    {GMoment2, GMoment2Slot},   {GPAngle, GPAngleSlot},
};

template <class T>
void* Filled(const T& empty) {
  auto* entries = static_cast<T*>(mvanaly::AllocLocked(GrayLevels * sizeof(T)));
  if (entries != nullptr) std::fill_n(entries, GrayLevels, empty);
  return entries;
}

void* NewArray(uint32_t bit) {
  switch (bit) {
    case Region:
      // Starting at (INT_MAX, INT_MAX, -1, -1) lets a value's first pixel set all four edges to
      // its own coordinates.
      return Filled(AnalyRegion{INT_MAX, INT_MAX, -1, -1});
    case GravityInt:
      // (-1, -1) remains for a value no centroid scan reaches.
      return Filled(AnalyPoint{-1, -1});
    case Gravity:
    case Moment1Org:
    case Moment2Org:
    case GMoment2:
      // AddTerm turns AnalyNoPixel into 0 before the first term; Gravity keeps it for values whose
      // area is 0.
      return Filled(AnalyPair{AnalyNoPixel, AnalyNoPixel});
    case PAngleOrg:
    case GPAngle:
      return Filled(AnalyNoPixel);
    // Area, OutLen4 and OutLen8 are counts starting at 0.
    default:  // the counts
      return Filled(uint32_t{0});
  }
}

}  // namespace

int32_t ANALY_AllocByColorBuffer(const uint32_t* selection, void** slots) {
  if (selection == nullptr || slots == nullptr) return -1;
  for (const FeatureArray& a : kArrays) {
    if ((*selection & a.bit) == 0) continue;
    slots[a.slot] = NewArray(a.bit);
    // Returns -3 at the first failure; arrays made before it stay in their slots for
    // ANALY_FreeByColorBuffer to release.
    if (slots[a.slot] == nullptr) return -3;
  }
  return 0;
}

int32_t ANALY_FreeByColorBufferSelectively(const uint32_t* mask, void** slots) {
  // Null arguments are not an error: nothing is freed and the result is 0.
  if (mask == nullptr || slots == nullptr) return 0;
  for (const FeatureArray& a : kArrays)
    if ((*mask & a.bit) != 0) mvanaly::FreeLocked(slots[a.slot]);
  return 0;
}

int32_t ANALY_FreeByColorBuffer(void** slots) {
  // A mask with every bit set reaches each entry of kArrays.
  const uint32_t all = ~0u;
  return ANALY_FreeByColorBufferSelectively(&all, slots);
}
