// Allocating and freeing the tables of a look-up-table set.
#include "lut_tables.h"
#include "mvparams/lutset.h"
#include "mvplatform/memblock.h"

namespace mvparams {
int TablesOf(int channels) { return channels >= 4 ? 4 : channels == 3 ? 3 : 1; }
}  // namespace mvparams

int FnFreeLutSet(void* set[4]) {
  if (set == nullptr) return -1;
  for (int c = 0; c < 4; ++c) {
    if (set[c] == nullptr) continue;
    HMEMBLOCK block = MemHandle(set[c]);
    MemUnlock(block);
    MemFree(block);
    set[c] = nullptr;
  }
  return 0;
}

int FnAllocLutSet(int channels, int bytes, void* set[4]) {
  if (set == nullptr) return -1;
  // Any tables already in the set are released first, so a set is never leaked on reuse; a size of
  // zero or less then returns -1 with every slot null.
  FnFreeLutSet(set);
  if (bytes <= 0) return -1;
  for (int c = 0; c < mvparams::TablesOf(channels); ++c) {
    HMEMBLOCK block = MemAlloc(static_cast<size_t>(bytes));
    set[c] = block ? MemLock(block) : nullptr;
    // A failed allocation or lock undoes the whole set, so the caller never gets a partial set:
    // every slot is null after -3.
    if (set[c] == nullptr) {
      MemFree(block);
      FnFreeLutSet(set);
      return -3;
    }
  }
  return 0;
}
