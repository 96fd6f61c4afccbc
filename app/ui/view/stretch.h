// The view's stretch modes when zooming out. COLORONCOLOR drops the pixels
// a reduced view has no room for; BLACKONWHITE combines them with AND, so a
// thin dark line on a light ground stays visible; WHITEONBLACK combines them
// with OR, so a thin light line on a dark ground stays.
#pragma once
#include <QImage>

namespace mvview {

enum StretchMode { kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3 };

// Whether a zoom reduces the picture by combining the pixels it drops.
inline bool CombinesDropped(int mode, int zoom) { return zoom < 1024 && (mode == kBlackOnWhite || mode == kWhiteOnBlack); }

// The picture at `zoom` (below 1024) one pixel per client pixel: client
// column X shows the image columns X * 1024 / zoom up to (X + 1) * 1024 /
// zoom - 1, rows likewise, combined colour by colour with AND or OR.
QImage CombinedReduction(const QImage& picture, int zoom, int mode);

}  // namespace mvview
