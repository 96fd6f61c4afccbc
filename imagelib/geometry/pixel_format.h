// Pixel layouts the geometry operations accept, chosen by bits per sample and
// colour type.
#pragma once
#include <cstdint>

#include "mv/imagedesc.h"

namespace mvgeometry {

// Samples per pixel of colour type 0, 3 or 5; 0 for any other type.
inline int ChannelsOf(uint16_t colourType) {
  switch (colourType) {
    case 0: return 1;
    case 3: return 3;
    case 5: return 4;
    default: return 0;
  }
}

// Bytes per pixel of a supported layout, 0 when unsupported.
inline int PixelBytesOf(const tag_IMAGEDESC& desc) {
  if (desc.bitsPerSample != 8 && desc.bitsPerSample != 16) return 0;
  return ChannelsOf(desc.colourType) * desc.bitsPerSample / 8;
}

}  // namespace mvgeometry
