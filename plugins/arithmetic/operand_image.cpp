// CImg.
#include "operand_image.h"

#include <algorithm>
#include <cstring>

#include "mvimage/mvimage.h"

namespace arith {

CImg::~CImg() { Release(); }

// Release comes first, so a failed load leaves the object empty with Loaded() false rather than
// holding the old operand.
int CImg::LoadFromFile(const std::string& path) {
  Release();
  HMEMBLOCK block = LoadBmpFile(path.c_str());
  if (block == nullptr) return -1;
  int32_t width = 0, height = 0, stride = 0;
  BITMAPINFOHEADER* header = nullptr;
  uint8_t* bits = nullptr;
  if (GetDibInfo(block, &width, &height, &stride, &header, &bits) != 0) {
    MemFree(block);
    return -1;
  }
  // The rows must lie inside the block, whatever the header claims.
  const int64_t rowBytes = int64_t{stride} * height;
  // The end is measured from the header: with rows 1064 bytes past the header, a stride of 20 and
  // a height of 12, the end is 1064 + 240 = 1304, which must not exceed the block's size.
  const int64_t end = (bits - reinterpret_cast<uint8_t*>(header)) + rowBytes;
  if (width <= 0 || height <= 0 || stride <= 0 || end > static_cast<int64_t>(MemSize(block))) {
    MemFree(block);
    return -1;
  }
  m_hDib = block;
  std::memcpy(&m_Header, header, sizeof m_Header);
  m_pBits = bits;
  // The last stored row starts (height - 1) strides after the first, 220 bytes for a height of 12
  // and a stride of 20.
  m_pLastRow = bits + rowBytes - stride;
  m_nWidth = width;
  m_nHeight = height;
  m_nStride = stride;
  m_nLoaded = 1;
  return 0;
}

int CImg::FlipRows() {
  if (!m_nLoaded) return -1;
  uint8_t* top = m_pBits;
  uint8_t* bottom = m_pLastRow;
  // Rows are swapped pairwise from both ends until the pointers meet; with a height of 3, rows 0
  // and 2 swap and the middle row stays in place.
  for (; top < bottom; top += m_nStride, bottom -= m_nStride) std::swap_ranges(top, top + m_nStride, bottom);
  return 0;
}

// Every field is reset, so after Release all getters return zero or null, and a second call frees
// nothing.
void CImg::Release() {
  if (m_hDib != nullptr) MemFree(m_hDib);
  m_nLoaded = 0;
  m_hDib = nullptr;
  m_pBits = m_pLastRow = nullptr;
  m_Header = BITMAPINFOHEADER{};
  m_nWidth = m_nHeight = m_nStride = 0;
}

}  // namespace arith
