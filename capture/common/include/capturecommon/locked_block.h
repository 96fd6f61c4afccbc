// The boards' work memory: a zeroed movable block, locked for as long as
// its owner keeps it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mvplatform/memblock.h"

namespace capture {

// The block with *bits set to its bytes; null (and *bits untouched) when
// there is no memory.
inline HMEMBLOCK AllocLocked(size_t bytes, uint8_t** bits) {
  HMEMBLOCK block = MemAlloc(bytes);
  if (block != nullptr) *bits = static_cast<uint8_t*>(MemLock(block));
  return block;
}

}  // namespace capture
