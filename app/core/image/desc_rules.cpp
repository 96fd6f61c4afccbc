// The rules that derive a descriptor's channel count, row length and
// palette size; every builder goes through them.
#include "image_sizes.h"
#include "mvimage/mvimage.h"

namespace mvimage {

// Rounds the bits of a row up to whole alignment units. Example: width 10, 1 bit, gray, alignment
// 4: 10 bits need one 32-bit unit, so 4 bytes. Unsupported sample widths, a non-positive alignment
// or a negative width give 0. Planar rows hold one sample per pixel.
int64_t LineBytes64(int64_t width, int32_t bitsPerSample, int32_t colourType, int32_t alignment,
                    int32_t planar) {
  switch (bitsPerSample) {
    case 1: case 2: case 4: case 8: case 16: break;
    default: return 0;
  }
  if (alignment <= 0 || width < 0) return 0;
  const int64_t samples = planar ? 1 : CalcChannels(colourType);
  const int64_t alignBits = 8 * static_cast<int64_t>(alignment);
  return alignment * ((width * samples * bitsPerSample + alignBits - 1) / alignBits);
}

}  // namespace mvimage

int32_t CalcChannels(int32_t colourType) {
  switch (colourType) {
    case 2: return 2;
    case 3: case 4: return 3;
    case 5: case 6: case 7: return 4;
    default: return 1;
  }
}

int32_t CalcLineBytes(int32_t width, int32_t bitsPerSample, int32_t colourType, int32_t alignment,
                      int32_t planar) {
  const int64_t bytes = mvimage::LineBytes64(width, bitsPerSample, colourType, alignment, planar);
  // A row that does not fit 32 bits gives 0, as does an unsupported kind.
  return bytes <= mvimage::kMaxImageBytes ? static_cast<int32_t>(bytes) : 0;
}

int32_t CalcPaletteEntries(int32_t bitsPerSample, int32_t colourType) {
  // Only gray and palette types have a palette.
  if (colourType != 0 && colourType != 1) return 0;
  switch (bitsPerSample) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    case 16: return 65536;
    default: return 0;
  }
}
