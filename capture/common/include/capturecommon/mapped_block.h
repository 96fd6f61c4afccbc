// A block that a driver mapped into the process (or that stands in for one
// in memory). Registers are read and written only inside it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace capture {

struct MappedBlock {
  volatile uint8_t* base = nullptr;
  size_t bytes = 0;

  bool Covers(size_t offset, size_t width) const {
    return base != nullptr && offset % width == 0 && offset <= bytes && width <= bytes - offset;
  }
  bool Read32(size_t offset, uint32_t* value) const {
    if (!Covers(offset, 4)) return false;
    *value = *reinterpret_cast<volatile uint32_t*>(base + offset);
    return true;
  }
  bool Write32(size_t offset, uint32_t value) const {
    if (!Covers(offset, 4)) return false;
    *reinterpret_cast<volatile uint32_t*>(base + offset) = value;
    return true;
  }
  bool Read8(size_t offset, uint8_t* value) const {
    if (!Covers(offset, 1)) return false;
    *value = base[offset];
    return true;
  }
  bool Write8(size_t offset, uint8_t value) const {
    if (!Covers(offset, 1)) return false;
    base[offset] = value;
    return true;
  }
};

}  // namespace capture
