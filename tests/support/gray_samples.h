// Samples of one-sample gray TestImages of 8 or 16 bits (16-bit samples
// little-endian), and an environment variable set for one scope.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <random>

#include "image_builder.h"
#include "scoped_env.h"

namespace mvtest {

inline unsigned Sample(const TestImage& img, int x, int y) {
  const size_t at = static_cast<size_t>(int64_t{y} * img.desc.stride + int64_t{x} * img.desc.bitsPerSample / 8);
  if (img.desc.bitsPerSample == 16) return img.pixels[at] | (img.pixels[at + 1] << 8);
  return img.pixels[at];
}

inline void SetSample(TestImage& img, int x, int y, unsigned v) {
  const size_t at = static_cast<size_t>(int64_t{y} * img.desc.stride + int64_t{x} * img.desc.bitsPerSample / 8);
  img.pixels[at] = static_cast<uint8_t>(v);
  if (img.desc.bitsPerSample == 16) img.pixels[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Every sample uniform in [0, top]; the row padding random bytes.
inline void RandomSamples(TestImage& img, std::mt19937& rng, unsigned top) {
  img.randomise(rng);
  std::uniform_int_distribution<unsigned> pick(0, top);
  for (int y = 0; y < img.desc.height; ++y)
    for (int x = 0; x < img.desc.width; ++x) SetSample(img, x, y, pick(rng));
}

}  // namespace mvtest
