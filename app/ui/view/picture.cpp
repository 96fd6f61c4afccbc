// Converts a display image into a QImage once per change of the image.
#include "picture.h"

#include <cstring>

#include "mvimage/movraimg.h"

namespace mvview {

QImage PictureOf(const CMovraImg* image) {
  if (image == nullptr || !image->HasImage()) return {};
  const tag_IMAGEDESC& d = image->GetDesc();
  if (d.bitsPerSample != 8 || d.width <= 0 || d.height <= 0) return {};
  QImage out;
  if (d.channels == 1) {
    out = QImage(d.width, d.height, QImage::Format_Indexed8);
    if (out.isNull()) return {};
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i) {
      RGBQUAD e{};
      table[i] = image->GetPaletteEntry(i, &e) == 0 ? qRgb(e.rgbRed, e.rgbGreen, e.rgbBlue)
                                                     : qRgb(i, i, i);
    }
    out.setColorTable(table);
  } else if (d.channels == 3) {
    out = QImage(d.width, d.height, QImage::Format_BGR888);
  } else {
    return {};
  }
  if (out.isNull()) return {};
  const size_t rowBytes = static_cast<size_t>(d.width) * d.channels;
  for (int y = 0; y < d.height; ++y) {
    const int row = d.bottomUp ? d.height - 1 - y : y;
    std::memcpy(out.scanLine(y), image->RowPtr(row), rowBytes);
  }
  return out;
}

}  // namespace mvview
