// Pixel rows of the parsed image, read strip by strip from each strip's offset.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tifffile.h"

namespace zrtiff {

// Reads rows [first, first + count) of the image, packed, into dest.
bool ReadRows(const TiffFile& file, uint32_t first, uint32_t count, uint8_t* dest);

// Brings pixels of a big-endian file to host order: with 1, 3 or 4 samples
// each sample of 2 or 4 bytes is reversed; single bytes stay.
void PixelsToHost(uint8_t* pixels, size_t count);

}  // namespace zrtiff
