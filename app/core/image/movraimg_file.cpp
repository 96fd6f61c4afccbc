// CMovraImg: saving and loading by file format.
#include "mvimage/movraimg.h"

namespace {
constexpr int kRaw = 0;
constexpr int kBmp = 1;
constexpr int kTiff = 2;
}  // namespace

int CMovraImg::Save(const char* path, int format) {
  if (m_hDib == nullptr) return -2;
  if (path == nullptr) return -1;
  if (format == kRaw) return SaveRaw(path);
  if (format != kBmp && format != kTiff) return -1;
  CMvrImg packed;
  CMvrImg* target = this;
  // A type-1 image holds two-level samples as bytes; for BMP and TIFF it is first packed into a
  // 1-bit DIB in a local container.
  if (m_nType == 1) {
    if (int rc = PackTo1Bit(&packed)) return rc;
    target = &packed;
  }
  return format == kBmp ? target->SaveBmp(path) : target->SaveTiff(path);
}

int CMovraImg::Load(const char* path, int format, int width, int height, int bitsPerSample,
                    int colourType, int planar, int byteOrder) {
  if (path == nullptr) return -1;
  if (format == kRaw) {
    if (bitsPerSample != 8 && bitsPerSample != 16) return -1;
    // Read into a temporary so that a failed read loses nothing.
    CMovraImg file;
    if (int rc = file.LoadRaw(path, width, height, bitsPerSample, colourType, planar, byteOrder))
      return rc;
    TakeFrom(file);
    // The type follows from the loaded descriptor, e.g. 16 bits x 3 channels = 48.
    m_nType = m_Desc.bitsPerSample * m_Desc.channels;
    return 0;
  }
  if (format != kBmp && format != kTiff) return -1;
  // The direct reader is tried first; any result other than its other-kind code, failures
  // included, is final, and only other kinds go through the general loader and FromDib.
  if (format == kBmp)
    if (int rc = LoadBmpRows(path); rc != kBmpOtherKind) return rc;
  if (format == kTiff)
    if (int rc = LoadTiffRows(path); rc != kTiffOtherKind) return rc;
  CMvrImg file;
  const int rc = format == kBmp ? file.LoadBmp(path) : file.LoadTiff(path);
  if (rc != 0) return rc;
  return FromDib(file);
}
