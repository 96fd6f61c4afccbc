// Size arithmetic of the image classes: every size is worked out in 64 bits
// and must fit a positive 32-bit value before anything is allocated.
#pragma once
#include <climits>
#include <cstdint>

namespace mvimage {

constexpr int64_t kMaxImageBytes = INT32_MAX;
constexpr int64_t kDibHeaderBytes = 40;

inline bool PositiveSize(int64_t v) { return v > 0 && v <= kMaxImageBytes; }

// Row length of a DIB of the given bit count: padded to 4 bytes.
inline int64_t DibStride(int64_t width, int64_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

// Palette entries a DIB bit count implies.
inline int32_t PaletteEntriesForBitCount(int64_t bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// Exact row length of the descriptor rule, in 64 bits (0 where the rule gives 0).
int64_t LineBytes64(int64_t width, int32_t bitsPerSample, int32_t colourType, int32_t alignment,
                    int32_t planar);

}  // namespace mvimage
