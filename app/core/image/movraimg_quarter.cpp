// CMovraImg::MakeQuarter: the picture at a quarter of its size for small zooms.
#include <cstring>

#include "mvimage/mvimage.h"
#include "mvimage/movraimg.h"

namespace {

// Pixels 0, 4, 8, ... of a gray row, side by side.
void EveryFourthGray(uint8_t* out, const uint8_t* in, int width) {
  for (int j = 0; j < width; ++j) out[j] = in[4 * j];
}

// The same for B, G, R pixels: four bytes moved at a time, the fourth
// overwritten by the next pixel; the last pixel moves its own three.
void EveryFourthRgb(uint8_t* out, const uint8_t* in, int width) {
  int j = 0;
  for (; j + 1 < width; ++j) std::memcpy(out + 3 * j, in + 12 * j, 4);
  if (j < width) std::memcpy(out + 3 * j, in + 12 * j, 3);
}

}  // namespace

int CMovraImg::MakeQuarter(CMovraImg* out) const {
  if (out == nullptr || out == this) return -1;
  out->Free();
  if (m_hDib == nullptr || m_Desc.bitsPerSample != 8) return -2;
  const int width = m_pHeader->biWidth / 4;
  const int height = m_pHeader->biHeight / 4;
  if (width == 0 || height == 0) {
    // Nothing left to show: an empty image of this type.
    out->m_Desc = tag_IMAGEDESC{};
    out->m_Desc.bottomUp = m_Desc.bottomUp;
    out->m_nType = m_nType;
    return 0;
  }
  // Every pixel is written below and the padding cleared: no pass on zeros.
  if (int rc = out->CreateTypedForOverwrite(width, height, m_pHeader->biBitCount)) {
    out->Free();
    return rc;
  }
  const int entries = DibPaletteEntries(m_pHeader);
  std::memcpy(reinterpret_cast<uint8_t*>(out->m_pHeader) + out->m_pHeader->biSize,
              reinterpret_cast<const uint8_t*>(m_pHeader) + m_pHeader->biSize,
              static_cast<size_t>(4 * entries));
  const bool bottomUp = m_Desc.bottomUp != 0;
  const bool rgb = m_pHeader->biBitCount == 24;
  for (int i = 0; i < height; ++i) {
    const uint8_t* in = RowPtr(bottomUp ? m_Desc.height - 1 - 4 * i : 4 * i);
    uint8_t* row = out->RowPtr(bottomUp ? height - 1 - i : i);
    if (rgb) EveryFourthRgb(row, in, width);
    else EveryFourthGray(row, in, width);
  }
  out->ZeroRowPadding();
  out->m_Desc.bottomUp = m_Desc.bottomUp;
  out->m_nType = m_nType;
  return 0;
}
