/*
 * Checks a packed DIB's header with IsPlainDib, and for 1-, 4- and 8-bit DIBs turns the palette
 * into a colour map kept in the shared g_tiff state, replacing any earlier one.
 */
#include <cstdlib>

#include "byteorder.h"
#include "dibheader.h"
#include "tiffstate.h"

using namespace zrtiff;

MV_EXPORT int32_t QELTIFF_DIBToImageInfo(const void* dib, ImageInfo* out) {
  if (dib == nullptr || out == nullptr) return -1;
  const DibHeader h = ReadDibHeader(dib);
  if (!IsPlainDib(h)) return -1;
  if (const uint32_t entries = DibPaletteEntries(h.bitCount)) {
    auto* values = static_cast<uint8_t*>(std::malloc(6 * size_t{entries}));
    if (values == nullptr) return -1;
    const uint8_t* palette = static_cast<const uint8_t*>(dib) + kDibHeaderBytes;  // blue, green, red, 0
    for (uint32_t i = 0; i < entries; ++i) {
      // Three planes, red then green then blue, each palette byte moved to the high byte: 0x80
      // becomes 0x8000.
      Put16(values + 2 * i, static_cast<uint16_t>(palette[4 * i + 2] << 8));
      Put16(values + 2 * (entries + i), static_cast<uint16_t>(palette[4 * i + 1] << 8));
      Put16(values + 2 * (2 * entries + i), static_cast<uint16_t>(palette[4 * i] << 8));
    }
    ReleaseColourMap();
    g_tiff.colourMap = ColourMap{values, entries, true};
  }
  *out = ImageInfo{h.width, h.height, h.planes, h.bitCount, -1};
  return 0;
}
