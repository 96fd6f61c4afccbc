// ANALY_AllocByLocationBuffer and ANALY_FreeByLocationBuffer: the four
// projection arrays.
#include <algorithm>

#include "locked_block.h"
#include "mvanalisys.h"

int32_t ANALY_AllocByLocationBuffer(const uint32_t* selection, void** slots, int32_t width, int32_t height) {
  if (selection == nullptr || slots == nullptr) return -1;
  using namespace AnalyLocation;
  // A negative width or height counts as 0, so e.g. width -5 gives a 0-byte column array instead
  // of a huge size.
  const size_t columns = static_cast<size_t>(std::max(width, 0)) * sizeof(uint32_t);
  const size_t rows = static_cast<size_t>(std::max(height, 0)) * sizeof(uint32_t);
  // Slot order: column counts, column sums, row counts, row sums.
  const struct {
    uint32_t bit;
    int slot;
    size_t bytes;
  } arrays[] = {{HorNum, 0, columns}, {VerNum, 2, rows}, {HorColor, 1, columns}, {VerColor, 3, rows}};
  for (const auto& a : arrays) {
    if ((*selection & a.bit) == 0) continue;
    slots[a.slot] = mvanaly::AllocLocked(a.bytes);
    // Arrays allocated before a failure stay in their slots; ANALY_FreeByLocationBuffer releases
    // them.
    if (slots[a.slot] == nullptr) return -3;
  }
  return 0;
}

int32_t ANALY_FreeByLocationBuffer(void** slots) {
  if (slots == nullptr) return 0;
  // All four slots are passed on, selected or not; the callers start unselected slots at null.
  for (int i = 0; i < ByLocationSlotCount; ++i) mvanaly::FreeLocked(slots[i]);
  return 0;
}
