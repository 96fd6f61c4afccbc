// Bytes of one pixel of an image, from its descriptor.
#pragma once
#include <cstdint>

#include "mv/imagedesc.h"

namespace mvraster {

inline uint32_t PixelBytes(const tag_IMAGEDESC& desc) {
  return static_cast<uint32_t>(desc.channels) * desc.bitsPerSample / 8;
}

}  // namespace mvraster
