// Clipboard images and DIB containers. The clipboard speaks QImage; the
// document imports and exports DIBs.
#pragma once
#include <QImage>

#include "mvimage/mvrimg.h"

// A DIB of the image's own kind: 1-bit for two-colour images, 8-bit with the
// palette for indexed and gray images, 24-bit for everything else (alpha is
// dropped). 0, or -602 when the DIB cannot be made.
int DibFromImage(const QImage& image, CMvrImg& dib);
// The picture of a 1-bit, 8-bit (palette kept) or 24-bit container; null for
// other kinds.
QImage ImageFromDib(const CMvrImg& dib);
