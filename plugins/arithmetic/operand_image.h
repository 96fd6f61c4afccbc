// CImg: the operand of one Process call, a BMP file read by the program's
// BMP reader into a packed DIB in a movable block, locked while loaded.
#pragma once
#include <cstdint>
#include <string>

#include "mv/dib.h"
#include "mvplatform/memblock.h"

namespace arith {

class CImg {
 public:
  CImg() = default;
  virtual ~CImg();
  CImg(const CImg&) = delete;
  CImg& operator=(const CImg&) = delete;

  // 0, or -1 when the file cannot be read or the reader refuses it
  // (compressed, top-down, short, an unknown header, too large). Any
  // previous operand is released first.
  int LoadFromFile(const std::string& path);
  // Turns the stored bottom-up rows top row first; -1 when nothing is loaded.
  int FlipRows();
  void Release();

  bool Loaded() const { return m_nLoaded != 0; }
  int32_t Width() const { return m_nWidth; }
  int32_t Height() const { return m_nHeight; }
  int32_t Stride() const { return m_nStride; }
  int32_t BitCount() const { return m_Header.biBitCount; }
  uint8_t* Rows() const { return m_pBits; }

 private:
  int32_t m_nLoaded = 0;
  HMEMBLOCK m_hDib = nullptr;
  uint8_t* m_pBits = nullptr;     // first stored row, behind header and palette
  uint8_t* m_pLastRow = nullptr;  // last stored row
  BITMAPINFOHEADER m_Header{};
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nStride = 0;
};

}  // namespace arith
