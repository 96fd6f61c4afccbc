// The neighbourhood driver's view of one call, for row loops that compute
// the same pixels without it: the window RASTER_PrepFilter sets for a kw x kh
// kernel, and the rows of source and destination.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fastscan/simd.h"
#include "mv/imagedesc.h"

namespace fastscan {

struct Frame {
  const uint8_t* src;
  uint8_t* dst;
  ptrdiff_t stride;
  int bytes;          // bytes per sample
  int64_t kw, kh;     // kernel width and height
  int64_t hw, hh;     // kw / 2, kh / 2
  int64_t x0, x1;     // window columns [x0, x1)
  int64_t y0, y1;     // window rows [y0, y1)

  // Pixels per window row.
  size_t n() const { return static_cast<size_t>(x1 - x0); }
  // Source columns the windows of one row read, from column 0.
  size_t span() const { return n() + static_cast<size_t>(kw) - 1; }
  // Column 0 of source row r.
  template <class T>
  const T* SrcRow(int64_t r) const {
    return reinterpret_cast<const T*>(src + r * stride);
  }
  // The first window pixel (x0) of destination row y.
  template <class T>
  T* DstRow(int64_t y) const {
    return reinterpret_cast<T*>(dst + y * stride) + x0;
  }
};

// Whether a kw x kh kernel leaves no pixel inside the border of the image.
inline bool WindowEmpty(const tag_IMAGEDESC& desc, int64_t kw, int64_t kh) {
  return int64_t{desc.width} - kw / 2 <= kw / 2 || int64_t{desc.height} - kh / 2 <= kh / 2;
}

// The frame of a gray image of 8 or 16 bits per sample, or false when the
// row loops cannot stand in for the driver: several samples per pixel (the
// driver then mixes pixel and sample steps), rows that overlap or run
// backwards, samples off their alignment, or source and destination sharing
// bytes (the driver would read what it wrote), or rows of fewer than
// kMinRow window pixels (too few to gain anything). MV_GENERIC_DRIVER in the
// environment sends every call to the driver, for the tests that compare.
inline bool MakeFrame(const tag_IMAGEDESC& desc, void* dst, const void* src, int64_t kw, int64_t kh, Frame* f) {
  if (std::getenv("MV_GENERIC_DRIVER") != nullptr) return false;
  const int bytes = desc.bitsPerSample / 8;
  if (desc.channels != 1 || (bytes != 1 && bytes != 2)) return false;
  const int64_t width = desc.width, height = desc.height, stride = desc.stride;
  if (width <= 0 || height <= 0 || stride < width * bytes || stride % bytes != 0) return false;
  const auto s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
  if (s % bytes != 0 || d % bytes != 0) return false;
  const auto total = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  if (s < d + total && d < s + total) return false;
  f->src = static_cast<const uint8_t*>(src);
  f->dst = static_cast<uint8_t*>(dst);
  f->stride = static_cast<ptrdiff_t>(stride);
  f->bytes = bytes;
  f->kw = kw;
  f->kh = kh;
  f->hw = kw / 2;
  f->hh = kh / 2;
  f->x0 = f->hw;
  f->x1 = width - f->hw;
  f->y0 = f->hh;
  f->y1 = height - f->hh;
  return f->x1 - f->x0 >= static_cast<int64_t>(kMinRow) && f->y1 > f->y0;
}

}  // namespace fastscan
