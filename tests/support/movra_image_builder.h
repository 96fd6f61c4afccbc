// Working images (CMovraImg) for tests of the program's core: built from
// sample values, read back as packed samples. Header-only; a test that
// includes it links mvimage.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "mvimage/movraimg.h"

namespace mvtest {

// A width x height image of 8 or 16 bits per sample and 1, 3 or 4 channels
// holding `samples` (packed, row by row), or zeros when empty.
inline void MakeMovraImage(CMovraImg& img, int width, int height, int bits, int channels,
                           const std::vector<uint16_t>& samples = {}) {
  const int colour = channels == 1 ? 0 : channels == 3 ? 3 : 5;
  img.CreateTypedEx(width, height, bits, colour);
  const size_t perRow = static_cast<size_t>(width) * channels;
  for (int y = 0; y < height && !samples.empty(); ++y)
    for (size_t i = 0; i < perRow; ++i) {
      const uint16_t v = samples[y * perRow + i];
      if (bits == 8)
        img.RowPtr(y)[i] = static_cast<uint8_t>(v);
      else
        std::memcpy(img.RowPtr(y) + 2 * i, &v, 2);
    }
}

// Random samples for an image of that size, below `limit`.
inline std::vector<uint16_t> RandomSamples(std::mt19937& rng, size_t count, int limit) {
  std::uniform_int_distribution<int> pick(0, limit - 1);
  std::vector<uint16_t> out(count);
  for (auto& v : out) v = static_cast<uint16_t>(pick(rng));
  return out;
}

// The samples of an image, packed row by row.
inline std::vector<uint16_t> SamplesOf(const CMovraImg& img) {
  const tag_IMAGEDESC& d = img.GetDesc();
  const size_t perRow = static_cast<size_t>(d.width) * d.channels;
  std::vector<uint16_t> out;
  out.reserve(perRow * d.height);
  for (int y = 0; y < d.height; ++y)
    for (size_t i = 0; i < perRow; ++i) {
      uint16_t v = 0;
      if (d.bitsPerSample == 8)
        v = img.RowPtr(y)[i];
      else
        std::memcpy(&v, img.RowPtr(y) + 2 * i, 2);
      out.push_back(v);
    }
  return out;
}

}  // namespace mvtest
