// ANALY_GetCharacteristicsByLocation: per column and per row, the number of
// non-zero pixels and the sum of the values.
#include <algorithm>

#include "analysis_rules.h"
#include "scans.h"

int32_t ANALY_GetCharacteristicsByLocation(const tag_IMAGEDESC* desc, void* pixels, const uint32_t* selection,
                                           void** slots) {
  // Null arguments give -1 before anything is allocated.
  if (desc == nullptr || pixels == nullptr || selection == nullptr || slots == nullptr) return -1;
  ByLocationWork work{*selection, {}};
  int32_t rc = ANALY_AllocByLocationBuffer(&work.selection, work.slots, desc->width, desc->height);
  if (rc == 0) {
    // When RowLoopsApply holds, ProjectionRows fills the arrays directly and rc stays 0; otherwise
    // the driver calls ANALY_ByLocation8Proc once per pixel.
    if (mvanaly::RowLoopsApply(*desc))
      mvanaly::ProjectionRows(work, *desc, static_cast<const uint8_t*>(pixels));
    else
      rc = mvanaly::DriverScan(false, ANALY_ByLocation8Proc, &work, desc, pixels);
  }
  // Any failure, including a partial allocation, frees every slot, and the caller's slots are not
  // touched.
  if (rc != 0) {
    ANALY_FreeByLocationBuffer(work.slots);
    return rc;
  }
  std::copy_n(work.slots, ByLocationSlotCount, slots);
  return 0;
}
