// Small images for the raster engine tests: a descriptor with padded rows
// and the pixel bytes behind it.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "mv/imagedesc.h"

namespace rastertest {

struct TestImage {
  tag_IMAGEDESC desc{};
  std::vector<uint8_t> bytes;

  // `pad` extra bytes at the end of every row catch writes past a row.
  TestImage(int width, int height, int bits, int channels, int pad = 3, uint8_t fill = 0) {
    desc.width = width;
    desc.height = height;
    desc.bitsPerSample = static_cast<uint16_t>(bits);
    desc.bitsPerSample2 = desc.bitsPerSample;
    desc.colourType = channels == 1 ? 0 : channels == 3 ? 3 : 5;
    desc.channels = static_cast<uint16_t>(channels);
    desc.alignment = 1;
    desc.stride = width * channels * bits / 8 + pad;
    desc.pixelCount = width * height;
    desc.planeSize = desc.stride * height;
    desc.totalSize = desc.planeSize;
    bytes.assign(static_cast<size_t>(desc.stride) * height, fill);
  }
  uint8_t* data() { return bytes.data(); }
  int pixelBytes() const { return desc.channels * desc.bitsPerSample / 8; }
  uint8_t* at(int x, int y) { return data() + y * desc.stride + x * pixelBytes(); }
  // Sample `c` of pixel (x, y), 8 or 16 bits.
  unsigned get(int x, int y, int c = 0) {
    uint8_t* p = at(x, y) + c * desc.bitsPerSample / 8;
    if (desc.bitsPerSample == 16) return p[0] | (p[1] << 8);
    return *p;
  }
  void set(int x, int y, unsigned v, int c = 0) {
    uint8_t* p = at(x, y) + c * desc.bitsPerSample / 8;
    p[0] = static_cast<uint8_t>(v);
    if (desc.bitsPerSample == 16) p[1] = static_cast<uint8_t>(v >> 8);
  }
  // The pixels of a rectangle without row padding, as reference tools write them.
  std::vector<uint8_t> packed(int x0, int y0, int w, int h) {
    std::vector<uint8_t> out;
    for (int y = y0; y < y0 + h; ++y) out.insert(out.end(), at(x0, y), at(x0 + w, y));
    return out;
  }
  void randomise(std::mt19937& rng) {
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  }
};

}  // namespace rastertest
