// Gray test images with padded rows for the edge tests, and the generic
// run: the neighbourhood driver with the exported per-pixel procedures.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "mvedge.h"

namespace edgetest {

struct Image {
  tag_IMAGEDESC desc{};
  std::vector<uint8_t> bytes;

  // `pad` bytes after every row catch writes past a row's end.
  Image(int width, int height, int bits, int pad = 5, uint8_t fill = 0) {
    desc.width = width;
    desc.height = height;
    desc.bitsPerSample = static_cast<uint16_t>(bits);
    desc.bitsPerSample2 = desc.bitsPerSample;
    desc.channels = 1;
    desc.alignment = 1;
    desc.stride = width * bits / 8 + pad;
    desc.pixelCount = width * height;
    desc.planeSize = desc.stride * height;
    desc.totalSize = desc.planeSize;
    bytes.assign(static_cast<size_t>(desc.stride) * height, fill);
  }
  uint8_t* data() { return bytes.data(); }
  uint8_t* at(int x, int y) { return data() + y * desc.stride + x * desc.bitsPerSample / 8; }
  unsigned get(int x, int y) {
    const uint8_t* p = at(x, y);
    return desc.bitsPerSample == 16 ? p[0] | (p[1] << 8) : p[0];
  }
  void set(int x, int y, unsigned v) {
    uint8_t* p = at(x, y);
    p[0] = static_cast<uint8_t>(v);
    if (desc.bitsPerSample == 16) p[1] = static_cast<uint8_t>(v >> 8);
  }
  void randomise(std::mt19937& rng) {
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  }
};

// The operators written out again here, so that a slip in the library's
// tables shows.
inline double kOperators[4][18] = {
    {0, 0, 0, -1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0},
    {-1, 0, 1, -1, 0, 1, -1, 0, 1, -1, -1, -1, 0, 0, 0, 1, 1, 1},
    {-1, 0, 1, -2, 0, 2, -1, 0, 1, -1, -2, -1, 0, 0, 0, 1, 2, 1},
    {-1, -1, -1, -1, 8, -1, -1, -1, -1}};

// RASTER_Filter with the procedure the operator and depth call for.
inline int32_t GenericEdge(const tag_IMAGEDESC* desc, void* dst, void* src, uint32_t type, int32_t combine,
                           const tag_POSTPROC& post) {
  RasterContext ctx{};
  std::memcpy(&ctx.post, &post, sizeof post);
  EdgeWork work{type == 3 ? 1 : 2, 9};
  ctx.op = &work;
  FilterKernel kernel{};
  kernel.coef = kOperators[type];
  kernel.kw = kernel.kh = 3;
  RasterProcs procs{};
  const bool wide = desc->bitsPerSample == 16;
  if (type == 3) {
    procs.proc = wide ? RASTER_Filter16Proc : RASTER_Filter8Proc;
  } else if (combine != 0) {
    procs.proc = wide ? EDGE_RssPlus16Proc : EDGE_RssPlus8Proc;
  } else {
    procs.proc = wide ? EDGE_AbsPlus16Proc : EDGE_AbsPlus8Proc;
  }
  procs.prepLine = RASTER_PrepLineFilter;
  procs.postLine = RASTER_PostLineFilter;
  procs.prepFilter = RASTER_PrepFilter;
  procs.postFilter = RASTER_PostFilter;
  return RASTER_Filter(&ctx, desc, dst, src, &kernel, &procs);
}

}  // namespace edgetest
