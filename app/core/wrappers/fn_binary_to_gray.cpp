// Two-level image to 8-bit gray: only the palette and the type change.
#include "mvwrappers/wrappers.h"

int FnBinaryToGray(CMovraImg* img) {
  for (int i = 0; i < 256; ++i) {
    RGBQUAD entry{};
    img->GetPaletteEntry(i, &entry);  // keeps the fourth byte
    entry.rgbBlue = entry.rgbGreen = entry.rgbRed = static_cast<uint8_t>(i);
    img->SetPaletteEntry(i, entry);
  }
  img->SetType(8);
  return 0;
}
