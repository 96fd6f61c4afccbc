// CMovraImg display conversions: 16-bit gray, 48-bit RGB and CMYK images as
// 8-bit gray or 24-bit RGB pictures, through 8-bit display tables.
#include <algorithm>
#include <cstring>

#include "mvimage/movraimg.h"

namespace {

inline uint16_t Sample16(const uint8_t* row, int64_t index) {
  uint16_t v;
  std::memcpy(&v, row + 2 * index, 2);
  return v;
}

// One CMYK pixel of 8-bit values as B, G, R by display method.
inline void CmykPixel(uint8_t* bgr, int c, int m, int y, int k, const uint8_t* ucr,
                      const uint8_t* ibg, int method) {
  switch (method) {
    case 0: {
      const int black = ucr[ibg[k]];
      bgr[0] = static_cast<uint8_t>(255 - std::min(255, y + black));
      bgr[1] = static_cast<uint8_t>(255 - std::min(255, m + black));
      bgr[2] = static_cast<uint8_t>(255 - std::min(255, c + black));
      break;
    }
    case 1:
      bgr[0] = static_cast<uint8_t>(255 - y);
      bgr[1] = static_cast<uint8_t>(255 - m);
      bgr[2] = static_cast<uint8_t>(255 - c);
      break;
    case 2:
      bgr[0] = static_cast<uint8_t>(y);
      bgr[1] = static_cast<uint8_t>(m);
      bgr[2] = static_cast<uint8_t>(c);
      break;
    case 3:
      bgr[0] = bgr[1] = bgr[2] = static_cast<uint8_t>(255 - k);
      break;
    default:
      bgr[0] = bgr[1] = bgr[2] = 0;  // unknown methods leave the picture black
      break;
  }
}

// Checks shared by the conversions, then creates out at the image's size.
// The conversions write every pixel, so only the row padding is zeroed.
int BeginConversion(const CMovraImg& image, CMovraImg* out, int type, int bitCount) {
  if (out == nullptr || out == &image) return -1;
  if (!image.HasImage() || image.GetType() != type) return -2;
  const int rc = out->CreateTypedForOverwrite(image.GetDesc().width, image.GetDesc().height, bitCount);
  if (rc != 0) out->Free();
  else out->ZeroRowPadding();
  return rc;
}

}  // namespace

int CMovraImg::Gray16To8(CMovraImg* out, const uint8_t* table) const {
  if (table == nullptr) return -1;
  if (int rc = BeginConversion(*this, out, 16, 8)) return rc;
  for (int y = 0; y < m_Desc.height; ++y) {
    const uint8_t* in = RowPtr(y);
    uint8_t* row = out->RowPtr(y);
    for (int x = 0; x < m_Desc.width; ++x) row[x] = table[Sample16(in, x)];
  }
  return 0;
}

int CMovraImg::Rgb48To24(CMovraImg* out, const uint8_t* t0, const uint8_t* t1,
                         const uint8_t* t2) const {
  if (t0 == nullptr || t1 == nullptr || t2 == nullptr) return -1;
  if (int rc = BeginConversion(*this, out, 48, 24)) return rc;
  for (int y = 0; y < m_Desc.height; ++y) {
    const uint8_t* in = RowPtr(y);
    uint8_t* row = out->RowPtr(y);
    for (int64_t x = 0; x < m_Desc.width; ++x) {
      row[3 * x] = t2[Sample16(in, 3 * x)];
      row[3 * x + 1] = t1[Sample16(in, 3 * x + 1)];
      row[3 * x + 2] = t0[Sample16(in, 3 * x + 2)];
    }
  }
  return 0;
}

int CMovraImg::CmykToRgb(CMovraImg* out, const uint8_t* ucr, const uint8_t* ibg, int method) const {
  if (ucr == nullptr || ibg == nullptr) return -1;
  if (int rc = BeginConversion(*this, out, 32, 24)) return rc;
  for (int y = 0; y < m_Desc.height; ++y) {
    const uint8_t* in = RowPtr(y);
    uint8_t* row = out->RowPtr(y);
    for (int64_t x = 0; x < m_Desc.width; ++x) {
      const uint8_t* p = in + 4 * x;  // Y, M, C, K
      CmykPixel(row + 3 * x, p[2], p[1], p[0], p[3], ucr, ibg, method);
    }
  }
  return 0;
}

int CMovraImg::Cmyk64ToRgb(CMovraImg* out, const uint8_t* t0, const uint8_t* t1,
                           const uint8_t* t2, const uint8_t* t3, const uint8_t* ucr,
                           const uint8_t* ibg, int method) const {
  if (!t0 || !t1 || !t2 || !t3 || !ucr || !ibg) return -1;
  if (int rc = BeginConversion(*this, out, 64, 24)) return rc;
  for (int y = 0; y < m_Desc.height; ++y) {
    const uint8_t* in = RowPtr(y);
    uint8_t* row = out->RowPtr(y);
    for (int64_t x = 0; x < m_Desc.width; ++x) {
      // Memory order Y, M, C, K; each sample through its channel's table.
      CmykPixel(row + 3 * x, t0[Sample16(in, 4 * x + 2)], t1[Sample16(in, 4 * x + 1)],
                t2[Sample16(in, 4 * x)], t3[Sample16(in, 4 * x + 3)], ucr, ibg, method);
    }
  }
  return 0;
}
