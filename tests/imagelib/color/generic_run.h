// Helpers of the colour tests. The generic path of the colour operations is
// an exported per-pixel procedure under the engine's row driver with its
// default callbacks (RunRowDriver), the way the entry points are defined;
// the row loops must match it byte for byte.
#pragma once
#include <random>
#include <vector>

#include "image_builder.h"
#include "mvcolor.h"
#include "row_driver.h"

namespace colortest {

using mvtest::RunRowDriver;

// A random image, padding included.
inline mvtest::TestImage RandomImage(std::mt19937& rng, int width, int height, int bits, int channels) {
  mvtest::TestImage image(width, height, bits, channels);
  image.randomise(rng);
  return image;
}

// A destination whose every byte, padding included, is a sentinel.
inline mvtest::TestImage Sentinel(int width, int height, int bits, int channels) {
  mvtest::TestImage image(width, height, bits, channels);
  image.fill(0xA5);
  return image;
}

// Sample i of a pixel (8 or 16 bits, little-endian).
inline uint32_t SampleAt(const mvtest::TestImage& image, int x, int y, int s) {
  const int bytes = image.desc.bitsPerSample / 8;
  const size_t at =
      static_cast<size_t>(int64_t{y} * image.desc.stride + (int64_t{x} * image.desc.channels + s) * bytes);
  return bytes == 1 ? image.pixels[at] : image.pixels[at] | image.pixels[at + 1] << 8;
}

inline void SetSample(mvtest::TestImage& image, int x, int y, int s, uint32_t v) {
  const int bytes = image.desc.bitsPerSample / 8;
  const size_t at =
      static_cast<size_t>(int64_t{y} * image.desc.stride + (int64_t{x} * image.desc.channels + s) * bytes);
  image.pixels[at] = static_cast<uint8_t>(v);
  if (bytes == 2) image.pixels[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace colortest
