// Scroll ranges and positions. Above 1:1 every position is a multiple of the
// zoom factor, so the first visible column is always a whole image pixel.
#include <algorithm>

#include "mvviewcalc/viewcalc.h"

namespace mvview {

int ScrollRange(int zoom, int client, int size, bool fit) {
  if (fit || zoom <= 0) return 0;
  const double z = zoom / 1024.0;
  const int k = static_cast<int>(z);
  if (zoom == kZoom1) return size;
  if (k >= 1 && zoom > kZoom1) {
    // At zoom 2048 with client 101 and size 500, this gives 101 + 1000 - 2 * 50 = 1001. Range
    // minus client is then 900, a multiple of 2 that ends on the last 50 whole image pixels.
    const int64_t range = client + static_cast<int64_t>(z * size) - static_cast<int64_t>(k) * (client / k);
    return static_cast<int>(std::max<int64_t>(range, 0));
  }
  // Only zooms below 1:1 reach this line, where the zoomed size is rounded: zoom 512 with size
  // 1001 gives 501.
  return static_cast<int>(z * size + 0.5);
}

int SnapToPixel(int pos, int zoom) {
  if (zoom <= kZoom1) return pos;
  const int k = zoom / 1024;
  // Rounds down to a multiple of the integer factor: zoom 4096 with pos 10 gives 8. Zooms from
  // 1025 to 2047 have factor 1 and change nothing.
  return pos - pos % k;
}

int KeepCentre(int oldPos, int client, int zoom, int oldZoom) {
  if (oldZoom <= 0) oldZoom = kZoom1;
  // The image point at the client's centre is scaled to the new zoom: oldPos 100, client 200,
  // going from 1024 to 2048 gives 200 * 2 - 100 = 300.
  int64_t pos = (static_cast<int64_t>(oldPos) + client / 2) * zoom / oldZoom - client / 2;
  if (pos < 0) pos = 0;
  return SnapToPixel(static_cast<int>(std::min<int64_t>(pos, INT32_MAX)), zoom);
}

int CentrePos(int x, int zoom, int client) {
  const int k = zoom / 1024;
  int half = client / 2;
  // k is 0 below 1:1, so the modulo is taken only from 1:1 up. With half a multiple of k, x * k -
  // half stays a multiple of k even when the result is negative and left unsnapped.
  if (zoom >= kZoom1) half -= half % k;
  const int pos = static_cast<int>(x * (zoom / 1024.0) - half);
  // A negative position is clamped to 0 by the scroll bar.
  return pos > 0 ? SnapToPixel(pos, zoom) : pos;
}

Point VisibleCentre(int h, int v, int clientWidth, int clientHeight, int zoom, int width,
                    int height) {
  const int left = ToImage(0, zoom, h);
  const int top = ToImage(0, zoom, v);
  int right = ToImage(clientWidth, zoom, h);
  int bottom = ToImage(clientHeight, zoom, v);
  if (right > width - 1) right = width - 1;
  if (bottom > height - 1) bottom = height - 1;
  return {(left + right) / 2, (top + bottom) / 2};
}

ArrowResult MovePointer(Arrow key, Point p, int width, int height, int zoom, int h, int v,
                        int clientWidth, int clientHeight) {
  ArrowResult r{false, p, 0, 0};
  switch (key) {
    case Arrow::Left:
      if (p.x <= 0) return r;
      --r.pointer.x;
      if (ToClient(r.pointer.x, zoom, h) < 0) r.scrollDx = -kLine;
      break;
    case Arrow::Up:
      if (p.y <= 0) return r;
      --r.pointer.y;
      if (ToClient(r.pointer.y, zoom, v) < 0) r.scrollDy = -kLine;
      break;
    case Arrow::Right:
      if (p.x < 0 || p.x >= width - 1) return r;
      ++r.pointer.x;
      // The pixel's right edge must fit, not just its left: at zoom 4096 with h 0 and client 100,
      // moving to x 25 puts that edge at 104 and scrolls one line.
      if (ToClient(r.pointer.x + 1, zoom, h) > clientWidth) r.scrollDx = kLine;
      break;
    case Arrow::Down:
      if (p.y < 0 || p.y >= height - 1) return r;
      ++r.pointer.y;
      if (ToClient(r.pointer.y + 1, zoom, v) > clientHeight) r.scrollDy = kLine;
      break;
  }
  r.moved = true;
  return r;
}

}  // namespace mvview
