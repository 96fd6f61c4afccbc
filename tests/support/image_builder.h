// Small images with their descriptor, built by tests: rows top first,
// padded to the row alignment like a DIB.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "mv/imagedesc.h"

namespace mvtest {

struct TestImage {
  tag_IMAGEDESC desc{};
  std::vector<uint8_t> pixels;

  // bits 8 or 16; channels 1 (gray), 3 (RGB) or 4 (CMYK).
  TestImage(int width, int height, int bits = 8, int channels = 1, int alignment = 4) {
    const int64_t rowBytes = int64_t{width} * channels * bits / 8;
    const int64_t stride = (rowBytes + alignment - 1) / alignment * alignment;
    desc.width = width;
    desc.height = height;
    desc.bitsPerSample = static_cast<uint16_t>(bits);
    desc.bitsPerSample2 = static_cast<uint16_t>(bits);
    desc.colourType = static_cast<uint16_t>(channels == 1 ? 0 : channels == 3 ? 3 : 5);
    desc.alignment = static_cast<uint16_t>(alignment);
    desc.channels = static_cast<uint16_t>(channels);
    desc.stride = static_cast<int32_t>(stride);
    desc.pixelCount = width * height;
    desc.planeSize = static_cast<int32_t>(stride * height);
    desc.totalSize = desc.planeSize;
    pixels.assign(static_cast<size_t>(stride * height), 0);
  }

  uint8_t* data() { return pixels.data(); }
  uint8_t* row(int y) { return pixels.data() + static_cast<int64_t>(y) * desc.stride; }
  // The byte at column x of row y (8-bit one-sample images).
  uint8_t& at(int x, int y) { return row(y)[x]; }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(int64_t{y} * desc.stride + x)]; }

  void fill(uint8_t value) { pixels.assign(pixels.size(), value); }
  // Every byte, padding included, drawn from `values` (all bytes when empty).
  void randomise(std::mt19937& rng, const std::vector<uint8_t>& values = {}) {
    std::uniform_int_distribution<int> pick(0, values.empty() ? 255 : static_cast<int>(values.size()) - 1);
    for (auto& b : pixels) b = values.empty() ? static_cast<uint8_t>(pick(rng)) : values[pick(rng)];
  }
  // The pixel bytes without row padding (8-bit one-sample images).
  std::vector<uint8_t> packed() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < desc.height; ++y)
      for (int x = 0; x < desc.width; ++x) out.push_back(at(x, y));
    return out;
  }
};

}  // namespace mvtest
