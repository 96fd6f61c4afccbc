// The TIFF library's image record of an image to be saved.
#include "mvimage/mvimage.h"
#include "zrtiff.h"

// Fills a TIFF image record from a colour type and sample depth, returning -1 for a null record
// and 0 otherwise. Colour types 0, 1, 3 and 5 set the samples and photometric value; any other
// type leaves both 0. Bits per pixel is samples times depth, so type 3 at 8 bits gives 24, but any
// depth other than 1, 4, 8 or 16 gives 0. Alignment 4 sets photometric to -1.
int32_t MakeTiffImageInfo(ImageInfo* info, int32_t width, int32_t height, int32_t bitsPerSample,
                          int32_t colourType, int32_t alignment) {
  if (info == nullptr) return -1;
  int32_t samples = 0;
  int32_t photometric = 0;
  switch (colourType) {
    case 0: samples = 1; photometric = 1; break;  // BlackIsZero
    case 1: samples = 1; photometric = 3; break;  // palette
    case 3: samples = 3; photometric = 2; break;  // RGB
    case 5: samples = 4; photometric = 5; break;  // separated
    default: break;
  }
  const bool sampleDepth =
      bitsPerSample == 1 || bitsPerSample == 4 || bitsPerSample == 8 || bitsPerSample == 16;
  info->width = width;
  info->height = height;
  info->samplesPerPixel = static_cast<uint16_t>(samples);
  info->bitsPerPixel = static_cast<uint16_t>(sampleDepth ? bitsPerSample * samples : 0);
  info->photometric = alignment == 4 ? -1 : photometric;
  return 0;
}
