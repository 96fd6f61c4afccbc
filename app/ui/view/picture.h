// The view's picture of an 8-bit gray/palette or 24-bit working image.
#pragma once
#include <QImage>

#include "mvview/childproc.h"

class CMovraImg;

namespace mvview {
// The image as a QImage over the image's own rows, so that nothing is copied
// for the screen: 8-bit images indexed with their own palette (binarisation
// and highlight palettes show), 24-bit as BGR bytes. The picture reads the
// rows while it is drawn: it is good only while its image still holds them
// (see PictureRows). Null for other kinds or no image.
QImage PictureOf(const CMovraImg* image);

// The rows a picture of the image is drawn from (mvview/childproc.h).
PictureRows PictureRowsOf(const CMovraImg* image);
}  // namespace mvview
