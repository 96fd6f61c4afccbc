// Status-bar texts of the pixel under the mouse.
#include <cstdint>
#include <cstdio>

#include "mvviewcalc/viewcalc.h"

namespace mvview {

PixelTexts PixelStatus(int x, int y, int bitsPerSample, int channels, const void* pixel) {
  PixelTexts t;
  // A null sample pointer leaves both texts empty.
  if (pixel == nullptr) return t;
  char buf[96];
  if (bitsPerSample == 8) {
    const auto* p = static_cast<const uint8_t*>(pixel);
    if (channels == 1) {
      std::snprintf(buf, sizeof buf, " %3u (%02X)", p[0], p[0]);
    } else if (channels == 3) {
      // Samples are shown as red, green, blue, the reverse of memory order, first in decimal and
      // then in hex.
      std::snprintf(buf, sizeof buf, " %3u, %3u, %3u (%02X, %02X, %02X)", p[2], p[1], p[0], p[2],
                    p[1], p[0]);
    } else if (channels == 4) {
      // The fourth sample, memory index 3, is shown last.
      std::snprintf(buf, sizeof buf, " %3u, %3u, %3u, %3u (%02X, %02X, %02X, %02X)", p[2], p[1],
                    p[0], p[3], p[2], p[1], p[0], p[3]);
    } else {
      return t;
    }
  } else if (bitsPerSample == 16) {
    const auto* p = static_cast<const uint16_t*>(pixel);
    if (channels == 1) {
      // 16-bit samples are shown in hex only.
      std::snprintf(buf, sizeof buf, " %04X", p[0]);
    } else if (channels == 3) {
      std::snprintf(buf, sizeof buf, " %04X, %04X, %04X", p[2], p[1], p[0]);
    } else if (channels == 4) {
      std::snprintf(buf, sizeof buf, " %04X, %04X, %04X, %04X", p[2], p[1], p[0], p[3]);
    } else {
      return t;
    }
  } else {
    // Any depth other than 8 or 16, like any channel count other than 1, 3 or 4, leaves both texts
    // empty.
    return t;
  }
  // The value is copied out before buf is reused for the coordinates.
  t.value = buf;
  std::snprintf(buf, sizeof buf, " X:%4d Y:%4d", x, y);
  t.coords = buf;
  return t;
}

}  // namespace mvview
