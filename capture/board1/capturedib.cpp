/*
 * Keeps one packed DIB in a locked movable memory block. Create computes the stride and allocates
 * the header and rows in one block, copies a filled header to its start and sets every member.
 * Destroy frees the block while Release unlocks it and hands the handle to the caller; both end in
 * Clear, which forgets every member. FlipVertical works on the rows in place and needs a
 * successful Create first.
 */
#include "capturedib.h"

#include <cstring>
#include <limits>

#include "capturecommon/flip_rows.h"
#include "capturecommon/locked_block.h"

int CaptureDib::Create(int width, int height, int bitsPerPixel) {
  Destroy();
  if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return -1;
  // Each row is rounded up to a whole number of 32-bit words in 64-bit arithmetic. For example,
  // width 5 at 24 bits gives 120 bits; (120 + 31) / 32 * 4 = 16 bytes.
  const int64_t stride = (int64_t{width} * bitsPerPixel + 31) / 32 * 4;
  const int64_t image = stride * height;
  // The image plus header must fit the 32-bit biSizeImage, and the stride must fit the 32-bit
  // member.
  if (image > std::numeric_limits<uint32_t>::max() - int64_t{sizeof(BITMAPINFOHEADER)} ||
      stride > std::numeric_limits<int32_t>::max())
    return -1;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;  // positive: rows bottom row first
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(bitsPerPixel);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<uint32_t>(image);
  m_hDib = capture::AllocLocked(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(image), &m_pBlock);
  if (m_hDib == nullptr) return -1;
  std::memcpy(m_pBlock, &header, sizeof header);
  // The rows start right after the header; there is no palette at 24 or 32 bits.
  m_pBits = m_pBlock + sizeof header;
  m_Header = header;
  m_nWidth = width;
  m_nHeight = height;
  m_nStride = static_cast<int32_t>(stride);
  m_bAllocated = 1;
  return 0;
}

// Only forgets the members; callers free or hand over the block first.
void CaptureDib::Clear() {
  m_hDib = nullptr;
  m_pBits = nullptr;
  m_Header = {};
  m_nWidth = m_nHeight = m_nStride = 0;
  m_bAllocated = 0;
  m_pBlock = nullptr;
}

void CaptureDib::Destroy() {
  if (m_hDib != nullptr) {
    MemUnlock(m_hDib);
    MemFree(m_hDib);
  }
  Clear();
}

HMEMBLOCK CaptureDib::Release() {
  // The block stays allocated but unlocked, and the caller now owns it; GetBits returns null
  // afterwards.
  HMEMBLOCK block = m_hDib;
  if (block != nullptr) MemUnlock(block);
  Clear();
  return block;
}

int CaptureDib::FlipVertical() {
  // The flag is set only at the end of a successful Create, so the row pointer and stride are
  // valid here.
  if (!m_bAllocated) return -1;
  capture::FlipRows(m_pBits, static_cast<size_t>(m_nStride), m_nHeight);
  return 0;
}
