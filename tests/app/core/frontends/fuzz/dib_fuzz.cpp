// libFuzzer entry for the clipboard's image as a paste imports it. The
// input's first byte says what the rest is: a BMP or PNG file as another
// program puts it on the clipboard (decoded by Qt, as the clipboard does),
// or a picture of any of Qt's pixel formats laid out from the bytes. The
// picture becomes a DIB, is imported, must be one of the kinds the import
// makes with the picture's pixels, and is shown.
#include <QImage>

#include <algorithm>
#include <cstring>

#include "clipboard_dib.h"
#include "fuzz_input.h"
#include "image_fuzz.h"

namespace {

using mvfuzz::Require;

// A picture of the format and size the input names, its rows and colour
// table from the input's bytes.
QImage LaidOut(mvfuzz::InputReader& in) {
  const auto format = static_cast<QImage::Format>(1 + in.Take(1) % (QImage::NImageFormats - 1));
  const int width = static_cast<int>(in.Take(1) % 40) + 1;
  const int height = static_cast<int>(in.Take(1) % 40) + 1;
  QImage image(width, height, format);
  if (image.isNull()) return image;
  const int colours = static_cast<int>(in.Take(1));
  if (image.format() == QImage::Format_Indexed8 || image.depth() == 1) {
    QList<QRgb> table(std::min(colours, image.depth() == 1 ? 2 : 256));
    for (QRgb& c : table) c = in.Take(4);
    image.setColorTable(table);
  }
  const size_t bytes = std::min<size_t>(in.RestSize(), static_cast<size_t>(image.sizeInBytes()));
  image.fill(0);
  std::memcpy(image.bits(), in.Rest(), bytes);
  return image;
}

// The imported pixels are the picture's, as Qt's own conversion to the
// import's kind gives them (alpha dropped): gray samples, or B, G, R.
void RequireSamePixels(const QImage& picture, const CMovraImg& image) {
  const tag_IMAGEDESC& d = image.GetDesc();
  Require(d.width == picture.width() && d.height == picture.height());
  const bool indexed = picture.format() == QImage::Format_Indexed8 || picture.depth() == 1;
  const QImage reference = indexed ? picture : image.GetType() == 24 ? picture.convertToFormat(QImage::Format_BGR888)
                                                                     : picture.convertToFormat(QImage::Format_Grayscale8);
  const QList<QRgb> table = picture.colorTable();
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const uint8_t* p = image.RowPtr(y) + x * d.channels;
      QRgb want;
      if (indexed) {
        const int index = picture.pixelIndex(x, y);
        if (index >= table.size()) continue;  // no colour of the picture's own
        want = table[index];
      } else if (image.GetType() == 24) {
        const uint8_t* bgr = reference.constScanLine(y) + 3 * x;
        want = qRgb(bgr[2], bgr[1], bgr[0]);
      } else {
        const int v = reference.constScanLine(y)[x];
        want = qRgb(v, v, v);
      }
      if (d.channels == 3) {
        Require(p[0] == qBlue(want) && p[1] == qGreen(want) && p[2] == qRed(want));
      } else {
        Require(qRed(want) == qGreen(want) && qGreen(want) == qBlue(want) && p[0] == qRed(want));
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mvfuzz::InputReader in(data, size);
  const int mode = static_cast<int>(in.Take(1) % 3);
  QImage picture;
  if (mode < 2) {
    picture = QImage::fromData(in.Rest(), static_cast<int>(std::min<size_t>(in.RestSize(), INT32_MAX)),
                               mode == 0 ? "BMP" : "PNG");
    // Kept small, as a run must stay short.
    if (int64_t{picture.width()} * picture.height() > (1 << 16)) return 0;
  } else {
    picture = LaidOut(in);
  }
  if (picture.isNull()) return 0;
  CMvrImg dib;
  Require(DibFromImage(picture, dib) == 0);
  CMovraImg image;
  Require(image.FromDib(dib) == 0);
  const int type = image.GetType();
  Require(type == 1 || type == 8 || type == 24);
  RequireSamePixels(picture, image);
  imagefuzz::Show(image);
  return 0;
}
