// Result arrays are movable memory blocks kept locked; a slot holds the
// locked address.
#pragma once
#include <cstddef>

#include "mvplatform/memblock.h"

namespace mvanaly {

// A zeroed locked block, or null when it cannot be had.
inline void* AllocLocked(size_t bytes) {
  HMEMBLOCK block = MemAlloc(bytes);
  void* p = MemLock(block);
  if (p == nullptr) MemFree(block);
  return p;
}

// Unlocks and frees the block behind a slot, when there is one, and nulls the slot.
template <class T>
void FreeLocked(T*& slot) {
  if (slot == nullptr) return;
  HMEMBLOCK block = MemHandle(slot);
  MemUnlock(block);
  MemFree(block);
  slot = nullptr;
}

}  // namespace mvanaly
