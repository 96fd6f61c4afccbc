// ANALY_AllocByColorWorkBuffer and ANALY_FreeByColorWorkBuffer: the 256
// counters of the integer centroid scans.
#include "locked_block.h"
#include "mvanalisys.h"

int32_t ANALY_AllocByColorWorkBuffer(const uint32_t* selection, uint32_t** counters) {
  if (selection == nullptr) return -1;
  // Without GravityInt, or with no pointer to fill, nothing is allocated, *counters keeps its
  // value and the result is 0.
  if ((*selection & AnalyColor::GravityInt) == 0 || counters == nullptr) return 0;
  *counters = static_cast<uint32_t*>(mvanaly::AllocLocked(GrayLevels * sizeof(uint32_t)));
  return *counters != nullptr ? 0 : -3;
}

int32_t ANALY_FreeByColorWorkBuffer(uint32_t** counters) {
  // A null pointer is accepted; the result is always 0.
  if (counters != nullptr) mvanaly::FreeLocked(*counters);
  return 0;
}
