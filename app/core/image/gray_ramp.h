// The plain gray ramp of a 2-, 16- or 256-entry palette.
#pragma once
#include <cstdint>

#include "mv/dib.h"

namespace mvimage {

// True when entry i has B = G = R = i × 255 / (entries − 1) for every i.
inline bool IsGrayRamp(const RGBQUAD* palette, int entries) {
  if (entries < 2) return false;
  const int step = 255 / (entries - 1);
  for (int i = 0; i < entries; ++i) {
    const auto v = static_cast<uint8_t>(i * step);
    if (palette[i].rgbRed != v || palette[i].rgbGreen != v || palette[i].rgbBlue != v) return false;
  }
  return true;
}

}  // namespace mvimage
