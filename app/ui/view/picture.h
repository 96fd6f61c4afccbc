// The view's picture of an 8-bit gray/palette or 24-bit working image.
#pragma once
#include <QImage>

class CMovraImg;

namespace mvview {
// A copy of the image as a QImage: 8-bit images indexed with their own
// palette (binarisation and highlight palettes show), 24-bit as BGR bytes.
// Null for other kinds or no image.
QImage PictureOf(const CMovraImg* image);
}  // namespace mvview
