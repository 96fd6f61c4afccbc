// The 40-byte BITMAPINFOHEADER at the start of a packed DIB, read field by
// field from the caller's bytes.
#pragma once
#include <cstdint>
#include <cstring>

namespace zrtiff {

struct DibHeader {
  uint32_t size;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t clrUsed;
};

constexpr uint32_t kDibHeaderBytes = 40;

inline DibHeader ReadDibHeader(const void* dib) {
  const auto* p = static_cast<const uint8_t*>(dib);
  DibHeader h;
  std::memcpy(&h.size, p, 4);
  std::memcpy(&h.width, p + 4, 4);
  std::memcpy(&h.height, p + 8, 4);
  std::memcpy(&h.planes, p + 12, 2);
  std::memcpy(&h.bitCount, p + 14, 2);
  std::memcpy(&h.compression, p + 16, 4);
  std::memcpy(&h.clrUsed, p + 32, 4);
  return h;
}

// Palette entries that follow the header: 2, 16 or 256 for 1, 4 and 8 bits.
inline uint32_t DibPaletteEntries(uint16_t bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 ? 1u << bitCount : 0;
}

// Uncompressed, bottom-up, one plane, and a palette of exactly the size the
// bit count implies (biClrUsed 0 or that size), so that rows follow it.
inline bool IsPlainDib(const DibHeader& h) {
  if (h.size != kDibHeaderBytes || h.width <= 0 || h.height <= 0 || h.planes != 1 || h.compression != 0) {
    return false;
  }
  uint32_t entries = DibPaletteEntries(h.bitCount);
  if (entries != 0 || h.bitCount == 24) return h.clrUsed == 0 || h.clrUsed == entries;
  return true;
}

}  // namespace zrtiff
