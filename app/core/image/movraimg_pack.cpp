// CMovraImg::PackTo1Bit: a two-level image as a bottom-up 1-bit DIB.
#include <algorithm>

#include "mvimage/movraimg.h"

namespace {

// Samples of 128 and up are white: what the view shows for them.
inline uint8_t PackEight(const uint8_t* samples, int count) {
  uint8_t byte = 0;
  for (int i = 0; i < count; ++i) byte |= static_cast<uint8_t>((samples[i] >= 128) << (7 - i));
  return byte;
}

}  // namespace

int CMovraImg::PackTo1Bit(CMvrImg* out) const {
  if (out == nullptr || out == this) return -1;
  if (m_hDib == nullptr || m_nType != 1) return -2;
  const int width = m_Desc.width;
  const int height = m_Desc.height;
  if (int rc = out->Create(width, height, 1)) return rc;
  for (int r = 0; r < height; ++r) {
    const uint8_t* in = RowPtr(height - 1 - r);
    uint8_t* packed = out->RowPtr(r);
    for (int x = 0; x < width; x += 8) packed[x / 8] = PackEight(in + x, std::min(8, width - x));
  }
  return 0;
}
