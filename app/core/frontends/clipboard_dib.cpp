// Converting between clipboard images and DIB containers, row by row in
// picture order whichever way the container holds its rows.
#include "clipboard_dib.h"

#include <algorithm>
#include <cstring>

namespace {
// Picture row 0 is the top: in a bottom-up container of height 480 it is stored row 479.
uint8_t* PictureRow(const CMvrImg& dib, int r) {
  const tag_IMAGEDESC& d = dib.GetDesc();
  return dib.RowPtr(d.bottomUp ? d.height - 1 - r : r);
}

// RGBQUAD holds blue, green, red and a zero reserved byte; alpha is dropped.
RGBQUAD Quad(QRgb c) {
  return RGBQUAD{static_cast<uint8_t>(qBlue(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qRed(c)), 0};
}

int CopyRowsIn(const QImage& image, CMvrImg& dib, int bitCount) {
  // Any Create failure becomes -602.
  if (dib.Create(image.width(), image.height(), bitCount) != 0) return -602;
  // Pixel bytes per row, rounded up: width 10 is 2 bytes at 1 bit and 30 at 24 bits. The product
  // is 64-bit, and row padding is not copied.
  const size_t bytes = static_cast<size_t>((static_cast<int64_t>(image.width()) * bitCount + 7) / 8);
  for (int r = 0; r < image.height(); ++r) std::memcpy(PictureRow(dib, r), image.constScanLine(r), bytes);
  return 0;
}
}  // namespace

int DibFromImage(const QImage& source, CMvrImg& dib) {
  if (source.isNull()) return -602;
  switch (source.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
      const bool mono = source.depth() == 1;
      // MonoLSB is converted so its bits are stored most significant first, as the 1-bit rows
      // expect.
      const QImage image = mono ? source.convertToFormat(QImage::Format_Mono) : source;
      if (int rc = CopyRowsIn(image, dib, mono ? 1 : 8)) return rc;
      const QList<QRgb> table = image.colorTable();
      // At most 2 or 256 entries are taken from the table; entries beyond its size keep whatever
      // Create set.
      for (int i = 0; i < std::min<int>(static_cast<int>(table.size()), mono ? 2 : 256); ++i)
        dib.SetPaletteEntry(i, Quad(table[i]));
      return 0;
    }
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
      // 16-bit gray is reduced to 8 bits; no palette is written here.
      return CopyRowsIn(source.convertToFormat(QImage::Format_Grayscale8), dib, 8);
    default:
      // BGR888 stores blue first, so its rows copy straight into 24-bit rows.
      return CopyRowsIn(source.convertToFormat(QImage::Format_BGR888), dib, 24);
  }
}

QImage ImageFromDib(const CMvrImg& dib) {
  const tag_IMAGEDESC& d = dib.GetDesc();
  // Bits per sample times channels: 8 × 3 gives 24.
  const int bitCount = d.bitsPerSample * d.channels;
  QImage::Format format = bitCount == 1   ? QImage::Format_Mono
                          : bitCount == 8 ? QImage::Format_Indexed8
                          : bitCount == 24 ? QImage::Format_BGR888
                                           : QImage::Format_Invalid;
  // An empty container or another bit count, such as 16 or 32, gives a null image.
  if (!dib.HasImage() || format == QImage::Format_Invalid) return {};
  QImage image(d.width, d.height, format);
  if (image.isNull()) return {};
  if (bitCount <= 8) {
    QList<QRgb> table(1 << bitCount);
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
      RGBQUAD q{};
      // A palette-less container shows its samples as gray.
      const int gray = bitCount == 1 ? i * 255 : i;
      table[i] = dib.GetPaletteEntry(i, &q) == 0 ? qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue) : qRgb(gray, gray, gray);
    }
    image.setColorTable(table);
  }
  const size_t bytes = static_cast<size_t>((static_cast<int64_t>(d.width) * bitCount + 7) / 8);
  for (int r = 0; r < d.height; ++r) std::memcpy(image.scanLine(r), PictureRow(dib, r), bytes);
  return image;
}
