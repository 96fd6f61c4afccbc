// CaptureDib: the frame buffer in which the library hands a frame over, a
// packed DIB (header, then rows bottom row first, no palette) in one movable
// zero-filled block, locked while the library fills it.
#pragma once
#include <cstdint>

#include "mv/dib.h"
#include "mvplatform/memblock.h"

class CaptureDib {
 public:
  CaptureDib() = default;
  ~CaptureDib() { Destroy(); }
  CaptureDib(const CaptureDib&) = delete;
  CaptureDib& operator=(const CaptureDib&) = delete;

  // Releases the previous block and makes a zeroed DIB of this size; 24 and
  // 32 bits per pixel (no palette). 0, or -1 for a bad size or no memory.
  int Create(int width, int height, int bitsPerPixel);
  // Unlocks and frees the block.
  void Destroy();
  // Swaps row i with row height - 1 - i; -1 when nothing is allocated.
  int FlipVertical();
  // Hands the block over unlocked and forgets it; null when there is none.
  HMEMBLOCK Release();

  // The rows, directly behind the header.
  uint8_t* GetBits() const { return m_pBits; }
  const BITMAPINFOHEADER& Header() const { return m_Header; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  int Stride() const { return m_nStride; }
  bool IsAllocated() const { return m_bAllocated != 0; }

 private:
  void Clear();

  HMEMBLOCK m_hDib = nullptr;
  uint8_t* m_pBits = nullptr;
  BITMAPINFOHEADER m_Header{};
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nStride = 0;
  int32_t m_bAllocated = 0;
  uint8_t* m_pBlock = nullptr;
};
