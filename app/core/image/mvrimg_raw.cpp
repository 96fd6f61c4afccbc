// CMvrImg: headerless raw sample files.
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"

int CMvrImg::SaveRaw(const char* path) {
  if (m_hDib == nullptr) return -2;
  if (path == nullptr) return -1;
  // Rows of other depths are not sample rows of the layouts.
  if (m_Desc.bitsPerSample != 8 && m_Desc.bitsPerSample != 16) return -1;
  const int32_t code = RawLayoutCode(m_Desc.bitsPerSample, m_Desc.colourType, m_Desc.planar);
  if (code == 10) return -1;
  return WriteRawImage(path, m_Desc.width, m_Desc.height, m_pBits, code) != 0 ? -5 : 0;
}

int CMvrImg::LoadRaw(const char* path, int width, int height, int bitsPerSample, int colourType,
                     int planar, int byteOrder) {
  if (path == nullptr) return -1;
  // Other depths would make rows shorter than the file's rows.
  if (bitsPerSample != 8 && bitsPerSample != 16) return -1;
  if (int rc = CreateEx(width, height, bitsPerSample, colourType, 0)) return rc;
  return ReadRawImage(path, width, height, m_pBits, RawLayoutCode(bitsPerSample, colourType, planar),
                      byteOrder != 0);
}
