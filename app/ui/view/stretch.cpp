// Reduction of the view's picture that keeps thin lines (AND or OR of the
// pixels each client pixel covers).
#include "stretch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mvview {

namespace {
// The first image pixel of client pixel x at `zoom`.
int64_t FirstOf(int64_t x, int zoom) { return x * 1024 / zoom; }

// One row of the picture as 0xAARRGGBB colours.
void RowColours(const QImage& picture, int y, const QList<QRgb>& table, std::vector<uint32_t>& out) {
  const uchar* row = picture.constScanLine(y);
  const int w = picture.width();
  switch (picture.format()) {
    case QImage::Format_Indexed8:
      // An index past the colour table becomes opaque black instead of being read outside the
      // table.
      for (int x = 0; x < w; ++x) out[x] = row[x] < table.size() ? table[row[x]] : 0xFF000000u;
      break;
    // Each pixel is three bytes in memory order blue, green, red, and alpha is forced to 0xFF.
    case QImage::Format_BGR888:
      for (int x = 0; x < w; ++x)
        out[x] = 0xFF000000u | uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
      break;
    default:
      for (int x = 0; x < w; ++x) out[x] = picture.pixel(x, y);
      break;
  }
}
}  // namespace

QImage CombinedReduction(const QImage& picture, int zoom, int mode) {
  // Only zooms from 1 to 1023 reduce the picture; a null picture or any other zoom gives a null
  // image.
  if (picture.isNull() || zoom <= 0 || zoom >= 1024) return {};
  const int w = picture.width(), h = picture.height();
  // Rounded up, so a partial last band still gets a client pixel: w = 1001 at zoom 512 gives
  // (512512 + 1023) / 1024 = 501.
  const int outW = static_cast<int>((int64_t{w} * zoom + 1023) / 1024);
  const int outH = static_cast<int>((int64_t{h} * zoom + 1023) / 1024);
  QImage out(outW, outH, QImage::Format_RGB32);
  if (out.isNull()) return {};
  // Any mode other than kBlackOnWhite combines with OR, kColorOnColor included.
  const bool useAnd = mode == kBlackOnWhite;
  const QList<QRgb> table = picture.colorTable();
  std::vector<uint32_t> row(static_cast<size_t>(w)), acc(static_cast<size_t>(w));
  for (int oy = 0; oy < outH; ++oy) {
    // Client row oy covers image rows y0 to y1 - 1. At zoom 300, row 1 covers rows 3 to 5, because
    // 1024 / 300 truncates to 3 and 2048 / 300 to 6. The last band is cut at h, and y0 stays below
    // h because outH was rounded up.
    const int y0 = static_cast<int>(FirstOf(oy, zoom));
    const int y1 = static_cast<int>(std::min<int64_t>(h, FirstOf(oy + 1, zoom)));
    RowColours(picture, y0, table, acc);
    for (int y = y0 + 1; y < y1; ++y) {
      RowColours(picture, y, table, row);
      if (useAnd)
        for (int x = 0; x < w; ++x) acc[x] &= row[x];
      else
        for (int x = 0; x < w; ++x) acc[x] |= row[x];
    }
    auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(oy));
    for (int ox = 0; ox < outW; ++ox) {
      const int x0 = static_cast<int>(FirstOf(ox, zoom));
      const int x1 = static_cast<int>(std::min<int64_t>(w, FirstOf(ox + 1, zoom)));
      uint32_t v = acc[x0];
      for (int x = x0 + 1; x < x1; ++x) v = useAnd ? v & acc[x] : v | acc[x];
      // Format_RGB32 wants a top byte of 0xFF, which an AND of the pixels does not always leave.
      dst[ox] = v | 0xFF000000u;
    }
  }
  return out;
}

}  // namespace mvview
