// Result slots that return their arrays to the library when they go, and
// the size of each feature array.
#pragma once
#include <cstddef>
#include <cstring>
#include <vector>

#include "mvanalisys.h"

namespace analytest {

inline size_t FeatureBytes(int slot) {
  using namespace AnalyColor;
  switch (slot) {
    case RegionSlot:
    case GravitySlot:
    case Moment1OrgSlot:
    case Moment2OrgSlot:
    case GMoment2Slot:
      return 4096;
    case GravityIntSlot:
    case PAngleOrgSlot:
    case GPAngleSlot:
      return 2048;
    default:
      return 1024;
  }
}

struct Features {
  void* slots[AnalyColor::SlotCount] = {};
  Features() = default;
  Features(const Features&) = delete;
  ~Features() { ANALY_FreeByColorBuffer(slots); }
  template <class T>
  const T* get(int slot) const {
    return static_cast<const T*>(slots[slot]);
  }
  // The bytes of one array; empty when the slot is null.
  std::vector<uint8_t> bytes(int slot) const {
    if (slots[slot] == nullptr) return {};
    const auto* p = static_cast<const uint8_t*>(slots[slot]);
    return {p, p + FeatureBytes(slot)};
  }
  // Which slots hold arrays, as a bit per slot.
  unsigned present() const {
    unsigned bits = 0;
    for (int i = 0; i < AnalyColor::SlotCount; ++i)
      if (slots[i] != nullptr) bits |= 1u << i;
    return bits;
  }
};

struct Projections {
  void* slots[ByLocationSlotCount] = {};
  Projections() = default;
  Projections(const Projections&) = delete;
  ~Projections() { ANALY_FreeByLocationBuffer(slots); }
  std::vector<uint32_t> values(int slot, int entries) const {
    if (slots[slot] == nullptr) return {};
    const auto* p = static_cast<const uint32_t*>(slots[slot]);
    return {p, p + entries};
  }
};

}  // namespace analytest
