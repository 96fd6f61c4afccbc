// The per-pixel rules of the affine transformation: the inverse-mapped source
// position of a destination pixel, the two coordinate tests and the two
// samplings. The exported procedures and the row loops both run these.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mvgeometry.h"
#include "mvraster_kernels.h"

namespace mvgeometry {

// What the procedures need of the source besides the AffineWork.
struct AffineSource {
  const uint8_t* pixels;
  int32_t width;   // W, never negative
  int32_t height;  // H, never negative
  ptrdiff_t stride;
};

inline AffineSource SourceOf(const RasterContext& ctx) {
  const auto& work = *static_cast<const AffineWork*>(ctx.op);
  return {work.src, static_cast<int32_t>(ctx.srcWidth), static_cast<int32_t>(ctx.srcHeight), ctx.srcStride};
}

// One source coordinate: (x - OffsetX) * m0 + (y - OffsetY) * m1 + Org, with
// dx = x - OffsetX and dy = y - OffsetY already formed.
inline double SourceCoord(double dx, double dy, double m0, double m1, double org) { return dx * m0 + dy * m1 + org; }

// Nearest-neighbour index of a coordinate that passed the range test: the
// coordinate rounded half up, truncated at the two edges, never past n - 1.
inline int32_t NearestIndex(double s, int32_t n) {
  const double t = (s < 0 || s > n - 1.0) ? s : s + 0.5;
  return std::min(static_cast<int32_t>(t), n - 1);
}

// A coordinate within half a pixel of the source along an axis of n pixels.
// NaN and infinities fail.
inline bool NearestInside(double s, int32_t n) { return s >= -0.4999999999 && s <= n - 0.5000000001; }

// 0 with the pixel (ix, iy); -1 when x lies outside, -2 when y does.
inline int AffineNearestCoord(double sx, double sy, int32_t W, int32_t H, int32_t* ix, int32_t* iy) {
  if (!NearestInside(sx, W)) return -1;
  if (!NearestInside(sy, H)) return -2;
  *ix = NearestIndex(sx, W);
  *iy = NearestIndex(sy, H);
  return 0;
}

struct BilinearCoord {
  int32_t x0, x1, y0, y1;
  double wx0, wx1, wy0, wy1;
};

enum : int {
  kLeftOutside = 1,    // column x0 lies left of the source
  kRightOutside = 2,   // column x1 lies right of it
  kTopOutside = 4,     // row y0 lies above it
  kBottomOutside = 8,  // row y1 lies below it
};

inline bool BilinearInside(double s, int32_t n) { return s >= -0.9999999999 && s <= n - 1e-10; }

// One axis of the bilinear test: the two neighbour indexes and weights, and
// the outside flags (lowFlag when i0 lies before the first pixel, highFlag
// when i1 lies past the last). A coordinate a rounding error before the first
// pixel samples that pixel alone.
inline int BilinearAxis(double s, int32_t n, int lowFlag, int highFlag, int32_t& i0, int32_t& i1, double& w0,
                        double& w1) {
  const double v = (s > -1e-10 && s < 0) ? 0.0 : s;
  i0 = v < 0 ? static_cast<int32_t>(v - 0.9999999999) : static_cast<int32_t>(v);
  i1 = i0 + 1;
  const double f = v - i0;
  w0 = 1 - f;
  w1 = f;
  return (v < 0 ? lowFlag : 0) | (v > n - 1.0 ? highFlag : 0);
}

// Flags >= 0 with the four neighbours and their weights; -1 when x lies
// outside, -2 when y does.
inline int AffineBilinearCoord(double sx, double sy, int32_t W, int32_t H, BilinearCoord* c) {
  if (!BilinearInside(sx, W)) return -1;
  if (!BilinearInside(sy, H)) return -2;
  return BilinearAxis(sx, W, kLeftOutside, kRightOutside, c->x0, c->x1, c->wx0, c->wx1) |
         BilinearAxis(sy, H, kTopOutside, kBottomOutside, c->y0, c->y1, c->wy0, c->wy1);
}

template <class T>
inline const T* BlankOf(const AffineWork& work);
template <>
inline const uint8_t* BlankOf<uint8_t>(const AffineWork& work) { return work.blank8; }
template <>
inline const uint16_t* BlankOf<uint16_t>(const AffineWork& work) { return work.blank16; }

// Nearest neighbour at the position dx = x - OffsetX, dy = y - OffsetY: the
// destination pixel d is written only when the position lies in the source.
template <class T, int C>
inline void NearestPixel(const AffineWork& w, const AffineSource& s, double dx, double dy, uint8_t* d) {
  const double sx = SourceCoord(dx, dy, w.m00, w.m01, w.OrgX);
  const double sy = SourceCoord(dx, dy, w.m10, w.m11, w.OrgY);
  int32_t ix, iy;
  if (AffineNearestCoord(sx, sy, s.width, s.height, &ix, &iy) != 0) return;
  std::memcpy(d, s.pixels + iy * s.stride + static_cast<ptrdiff_t>(ix) * C * sizeof(T), C * sizeof(T));
}

// Bilinear at the position dx, dy: neighbours outside the source take the
// blank sample; the weighted sum is truncated toward zero.
template <class T, int C>
inline void BilinearPixel(const AffineWork& w, const AffineSource& s, double dx, double dy, uint8_t* d) {
  using mvraster::LoadSample;
  const double sx = SourceCoord(dx, dy, w.m00, w.m01, w.OrgX);
  const double sy = SourceCoord(dx, dy, w.m10, w.m11, w.OrgY);
  BilinearCoord k;
  const int flags = AffineBilinearCoord(sx, sy, s.width, s.height, &k);
  if (flags < 0) return;
  const bool left = (flags & kLeftOutside) == 0;
  const bool right = (flags & kRightOutside) == 0 && k.x1 < s.width;
  const bool top = (flags & kTopOutside) == 0;
  const bool bottom = (flags & kBottomOutside) == 0 && k.y1 < s.height;
  const uint8_t* row0 = top ? s.pixels + k.y0 * s.stride : nullptr;
  const uint8_t* row1 = bottom ? s.pixels + k.y1 * s.stride : nullptr;
  const ptrdiff_t c0 = static_cast<ptrdiff_t>(k.x0) * C * sizeof(T);
  const ptrdiff_t c1 = static_cast<ptrdiff_t>(k.x1) * C * sizeof(T);
  const T* blank = BlankOf<T>(w);
  for (int c = 0; c < C; ++c) {
    const ptrdiff_t at = c * sizeof(T);
    const double tl = (top && left) ? LoadSample<T>(row0 + c0 + at) : blank[c];
    const double tr = (top && right) ? LoadSample<T>(row0 + c1 + at) : blank[c];
    const double bl = (bottom && left) ? LoadSample<T>(row1 + c0 + at) : blank[c];
    const double br = (bottom && right) ? LoadSample<T>(row1 + c1 + at) : blank[c];
    const double v = tl * k.wy0 * k.wx0 + tr * k.wy0 * k.wx1 + bl * k.wy1 * k.wx0 + br * k.wy1 * k.wx1;
    mvraster::StoreSample<T>(d + at, mvraster::StoreValue<T>(v));
  }
}

}  // namespace mvgeometry
