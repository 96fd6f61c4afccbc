// A display image as a QImage over its own rows, made once per change of the image.
#include "picture.h"

#include <cstring>

#include "mvimage/movraimg.h"

namespace mvview {

QImage PictureOf(const CMovraImg* image) {
  if (image == nullptr || !image->HasImage()) return {};
  const tag_IMAGEDESC& d = image->GetDesc();
  if (d.bitsPerSample != 8 || d.width <= 0 || d.height <= 0) return {};
  const QImage::Format format = d.channels == 1   ? QImage::Format_Indexed8
                                : d.channels == 3 ? QImage::Format_BGR888
                                                  : QImage::Format_Invalid;
  if (format == QImage::Format_Invalid) return {};
  QImage out;
  if (d.bottomUp == 0) {
    // Read-only over the rows: drawing never copies them.
    out = QImage(static_cast<const uchar*>(image->GetBits()), d.width, d.height, d.stride, format);
  } else {
    // Rows bottom row first: the picture is a turned copy.
    out = QImage(d.width, d.height, format);
    if (out.isNull()) return {};
    const size_t rowBytes = static_cast<size_t>(d.width) * d.channels;
    for (int y = 0; y < d.height; ++y) std::memcpy(out.scanLine(y), image->RowPtr(d.height - 1 - y), rowBytes);
  }
  if (out.isNull()) return {};
  if (d.channels == 1) {
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i) {
      RGBQUAD e{};
      table[i] = image->GetPaletteEntry(i, &e) == 0 ? qRgb(e.rgbRed, e.rgbGreen, e.rgbBlue)
                                                     : qRgb(i, i, i);
    }
    out.setColorTable(table);
  }
  return out;
}

PictureRows PictureRowsOf(const CMovraImg* image) {
  if (image == nullptr || !image->HasImage()) return {};
  const tag_IMAGEDESC& d = image->GetDesc();
  return PictureRows{image->GetBits(), d.width, d.height, d.stride, d.bitsPerSample, d.channels, d.bottomUp};
}

}  // namespace mvview
