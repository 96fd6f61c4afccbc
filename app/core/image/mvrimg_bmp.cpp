// CMvrImg: BMP files.
#include "bmp_file.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"

// The DIB block is written as it stands. A top-down image is flipped for the write and flipped
// back afterwards, whatever the outcome.
int CMvrImg::SaveBmp(const char* path) {
  if (m_hDib == nullptr) return -2;
  if (path == nullptr) return -1;
  // 16-bit samples and CMYK pixels have no BMP form.
  if (m_Desc.bitsPerSample == 16 || m_Desc.colourType == 5 || m_Desc.colourType == 6) return -998;
  const bool flip = m_Desc.bottomUp == 0;
  if (flip) FlipVertical();
  const int32_t written = SaveBmpFile(path, m_hDib);
  if (flip) FlipVertical();
  return written ? 0 : -5;
}

int CMvrImg::LoadBmp(const char* path) {
  if (path == nullptr) return -1;
  Free();
  int code = 0;
  HMEMBLOCK block = mvimage::LoadBmpFileWithCode(path, &code);
  // The loader's own error code is passed on, or -4 if it gave none.
  if (block == nullptr) return code != 0 ? code : -4;
  const int rc = Attach(block);
  // The block is still ours after a failed Attach, so it is freed here. Attach's -1 for a bad
  // header becomes -4, the same as a failed read.
  if (rc != 0) {
    MemFree(block);
    return rc == -1 ? -4 : rc;
  }
  return 0;
}
