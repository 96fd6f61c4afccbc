// CMovraImg: BMP files whose rows a working image holds as they are (24-bit,
// and 8-bit with the gray ramp), read from the file straight into place.
// The result is byte for byte that of LoadBmp and FromDib.
#include <cstdio>

#include "bmp_file.h"
#include "gray_ramp.h"
#include "mvimage/mvimage.h"
#include "mvimage/movraimg.h"
#include "mvplatform/fileio.h"

int CMovraImg::LoadBmpRows(const char* path) {
  std::FILE* file = FopenRegularFileForRead(path);  // never blocks on a pipe
  if (file == nullptr) return -4;
  int code = 0;
  HMEMBLOCK head = mvimage::ReadBmpHeadersWithCode(file, &code);
  int rc = head == nullptr ? (code != 0 ? code : -4) : kBmpOtherKind;
  if (head != nullptr) {
    const auto* h = static_cast<const BITMAPINFOHEADER*>(MemLock(head));
    const auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(h) + h->biSize);
    const bool rgb = h->biBitCount == 24;
    const bool gray = h->biBitCount == 8 && mvimage::IsGrayRamp(palette, 256);
    if (rgb || gray) {
      CMovraImg result;
      // A file too short for its rows is refused before they are allocated;
      // every row byte then comes from the file.
      rc = mvimage::RowsInFile(file, h->biSizeImage) ? result.CreateExForOverwrite(h->biWidth, h->biHeight, 8, rgb ? 3 : 0, 0)
                                                     : -4;
      if (rc == 0 && !mvimage::ReadRowsBottomUp(file, result.m_pBits, result.m_Desc.stride, h->biHeight))
        rc = -4;
      if (rc == 0) {
        // The import keeps the rows' padding from a 24-bit file and zeroes it
        // behind gray pixels.
        if (gray) result.ZeroRowPadding();
        TakeFrom(result);
        m_nType = rgb ? 24 : 8;
      }
    }
    MemUnlock(head);
    MemFree(head);
  }
  std::fclose(file);
  return rc;
}
