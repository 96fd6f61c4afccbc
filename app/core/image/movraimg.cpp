// CMovraImg: construction, typed creation and the image type.
#include "mvimage/movraimg.h"

#include "mvimage/mvimage.h"

// Type 8 is also the value Free restores, so an empty image reports 8.
CMovraImg::CMovraImg() : m_nType(8), pImageType(&m_nType) {}

// pImageType points at this object's own type, not at the source's.
CMovraImg::CMovraImg(const CMovraImg& source)
    : CMvrImg(source), m_nType(source.m_nType), pImageType(&m_nType) {}

CMovraImg& CMovraImg::operator=(const CMovraImg& source) {
  if (&source != this) {
    Copy(source);
    m_nType = source.m_nType;
  }
  return *this;
}

int CMovraImg::CreateTyped(int width, int height, int bitCount) { return CreateTypedDib(width, height, bitCount, true); }

int CMovraImg::CreateTypedForOverwrite(int width, int height, int bitCount) {
  return CreateTypedDib(width, height, bitCount, false);
}

int CMovraImg::CreateTypedDib(int width, int height, int bitCount, bool zeroRows) {
  if (bitCount != 8 && bitCount != 24) return -1;
  if (int rc = CreateDib(width, height, bitCount, zeroRows)) return rc;
  // An 8-bit DIB with colour type 1 becomes gray (colour type 0, one channel); the rows are marked
  // top-down and the type is bits per sample times channels, e.g. 8 x 1 = 8.
  if (m_Desc.colourType == 1) {
    m_Desc.colourType = 0;
    m_Desc.channels = static_cast<uint16_t>(CalcChannels(0));
  }
  m_Desc.bottomUp = 0;
  m_nType = m_Desc.bitsPerSample * m_Desc.channels;
  return 0;
}

int CMovraImg::CreateTypedEx(int width, int height, int bitsPerSample, int colourType) {
  if (bitsPerSample != 8 && bitsPerSample != 16) return -1;
  // Rows are created top-down (bottomUp 0); a 16-bit image of four channels gets type 16 x 4 = 64.
  if (int rc = CreateEx(width, height, bitsPerSample, colourType, 0)) return rc;
  m_nType = m_Desc.bitsPerSample * m_Desc.channels;
  return 0;
}

int CMovraImg::Free() {
  CMvrImg::Free();
  m_nType = 8;
  return 0;
}

int CMovraImg::FromDibHandle(HMEMBLOCK block) {
  if (block == nullptr) return -1;
  CMvrImg dib;
  if (int rc = dib.Attach(block)) return rc;
  const int rc = FromDib(dib);
  // Detach leaves the temporary empty, so its destruction does not take the caller's block with
  // it.
  dib.Detach();
  MemUnlock(block);  // the caller gets the block back with its own locks
  return rc;
}

int CMovraImg::FlipVertical() { return CMvrImg::FlipVertical(); }
