// Palette and colour-type helpers.
#include "mvwrappers/wrappers.h"

// Any other channel count, such as 0 or 2, maps to -1.
int FnColorTypeOfChannels(int channels) {
  switch (channels) {
    case 1: return 0;
    case 3: return 3;
    case 4: return 5;
    default: return -1;
  }
}

int FnHighlightPalette(CMovraImg* img, int value, int reverse) {
  for (int i = 0; i < 256; ++i) {
    // When reversed, entry 0 stays 0 and i maps to 256 - i, so 1 becomes 255 and 255 becomes 1.
    const auto v = static_cast<uint8_t>(reverse && i > 0 ? 256 - i : i);
    img->SetPaletteEntry(i, RGBQUAD{v, v, v, 0});
  }
  // A value outside 0..255 leaves the plain ramp.
  if (value >= 0 && value <= 255) img->SetPaletteEntry(value, RGBQUAD{0, 255, 255, 0});
  return 0;
}
