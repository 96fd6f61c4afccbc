// CMovraImg: mirror padding before a neighbourhood filter and cropping after it.
#include <cstring>

#include "mvimage/mvimage.h"
#include "mvimage/movraimg.h"

namespace {

// Zeroes the fill bytes behind the pixels of every row.
void ClearRowTails(CMovraImg& img, int64_t pixelBytes) {
  const tag_IMAGEDESC& d = img.GetDesc();
  const int64_t used = d.width * pixelBytes;
  for (int y = 0; y < d.height; ++y)
    std::memset(img.RowPtr(y) + used, 0, static_cast<size_t>(d.stride - used));
}

}  // namespace

int CMovraImg::PadBorder(int n) {
  if (m_hDib == nullptr) return -2;
  if (n < 0 || n > m_Desc.width || n > m_Desc.height) return -1;
  if (n == 0) return 0;
  const int width = m_Desc.width;
  const int height = m_Desc.height;
  const int64_t oldStride = m_Desc.stride;
  if (int rc = Resize(width + 2 * n, height + 2 * n)) return rc;
  const int64_t px = m_Desc.bitsPerSample / 8 * m_Desc.channels;
  const size_t rowBytes = static_cast<size_t>(width * px);
  // Old and new rows overlap in the block: move the last row first.
  for (int y = height - 1; y >= 0; --y)
    std::memmove(RowPtr(y + n) + n * px, m_pBits + y * oldStride, rowBytes);
  for (int i = 0; i < n; ++i) {
    std::memcpy(RowPtr(height + n + i) + n * px, RowPtr(height + n - 1 - i) + n * px, rowBytes);
    std::memcpy(RowPtr(n - 1 - i) + n * px, RowPtr(n + i) + n * px, rowBytes);
  }
  for (int y = 0; y < m_Desc.height; ++y) {
    uint8_t* row = RowPtr(y);
    for (int j = 0; j < n; ++j) {
      std::memcpy(row + (n - 1 - j) * px, row + (n + j) * px, static_cast<size_t>(px));
      std::memcpy(row + (n + width + j) * px, row + (n + width - 1 - j) * px, static_cast<size_t>(px));
    }
  }
  ClearRowTails(*this, px);
  return 0;
}

int CMovraImg::CropBorder(int n) {
  if (m_hDib == nullptr) return -2;
  if (n == 0) return 0;
  // Images are never empty: 2n must leave at least one pixel.
  if (n < 0 || 2 * static_cast<int64_t>(n) >= m_Desc.width ||
      2 * static_cast<int64_t>(n) >= m_Desc.height)
    return -1;
  const int width = m_Desc.width - 2 * n;
  const int height = m_Desc.height - 2 * n;
  const int64_t oldStride = m_Desc.stride;
  const int64_t newStride = CalcLineBytes(width, m_Desc.bitsPerSample, m_Desc.colourType, 4, 0);
  const int64_t px = m_Desc.bitsPerSample / 8 * m_Desc.channels;
  for (int i = 0; i < height; ++i)
    std::memmove(m_pBits + i * newStride, m_pBits + (n + i) * oldStride + n * px,
                 static_cast<size_t>(width * px));
  if (int rc = Resize(width, height)) return rc;
  ClearRowTails(*this, px);
  return 0;
}
