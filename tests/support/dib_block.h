// A packed bottom-up DIB in a movable memory block, as a capture library
// hands one over; each row's bytes hold its row number (0 is the bottom
// row). Header-only; a test that includes it links mvplatform.
#pragma once
#include <cstdint>
#include <cstring>

#include "mv/dib.h"
#include "mvplatform/memblock.h"

namespace mvtest {

inline HMEMBLOCK MakeDib(int width, int height, int bits) {
  const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
  HMEMBLOCK block = MemAlloc(sizeof(BITMAPINFOHEADER) + stride * height);
  auto* bytes = static_cast<uint8_t*>(MemLock(block));
  BITMAPINFOHEADER h{};
  h.biSize = 40, h.biWidth = width, h.biHeight = height, h.biPlanes = 1, h.biBitCount = static_cast<uint16_t>(bits);
  h.biSizeImage = static_cast<uint32_t>(stride * height);
  std::memcpy(bytes, &h, sizeof h);
  for (size_t i = 0; i < stride * height; ++i) bytes[40 + i] = static_cast<uint8_t>(i / stride);
  MemUnlock(block);
  return block;
}

}  // namespace mvtest
