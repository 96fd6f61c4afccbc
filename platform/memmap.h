// Storage of large movable blocks: anonymous mappings of their own, asked
// for huge pages so that fresh memory costs few page faults, and a few freed
// mappings kept for reuse so that the next block of the same size finds its
// pages already present. Internal to the platform layer.
#pragma once
#include <cstddef>

namespace mvplatform {

// Blocks whose storage reaches this size get a mapping of their own.
inline constexpr size_t kMappedFrom = size_t{1} << 20;

struct Mapping {
  void* base = nullptr;
  size_t length = 0;  // whole pages
  bool zero = false;  // every byte is known to be zero (fresh from the system)
};

// A mapping of `bytes` rounded up to whole pages: a kept one of that length
// (its bytes as they were left) or a fresh one. Null base when none can be had.
Mapping MapBytes(size_t bytes);
// The mapping grown or shrunk to `bytes` rounded up to whole pages; the
// pages it gains are zero. Null base on failure, the old mapping intact.
Mapping RemapBytes(const Mapping& mapping, size_t bytes);
// Gives the mapping up: kept for reuse while there is room, else returned
// to the system.
void UnmapBytes(const Mapping& mapping);
// Returns every kept mapping to the system.
void ReleaseKeptMappings();

}  // namespace mvplatform
