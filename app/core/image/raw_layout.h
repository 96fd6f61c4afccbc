// The ten raw-file layouts and how a pixel's samples lie in file and memory.
#pragma once
#include <cstdint>
#include <cstring>

namespace mvimage {

struct RawLayout {
  int bits;      // 8 or 16
  int channels;  // 1, 3 or 4
  bool planar;
};

// False for layout code 10 and any other unknown code.
bool DecodeRawLayout(int32_t code, RawLayout* layout);

// File sample s of a pixel is memory sample MemorySample(s, channels):
// R, G, B -> B, G, R and C, M, Y, K -> Y, M, C, K.
inline int MemorySample(int fileSample, int channels) {
  return channels == 1 || fileSample == 3 ? fileSample : 2 - fileSample;
}

template <typename Sample>
inline Sample ByteSwapped(Sample v) {
  if constexpr (sizeof(Sample) == 2) return static_cast<Sample>((v >> 8) | (v << 8));
  return v;
}

// `width` pixels between file order (R, G, B / C, M, Y, K) and memory order
// (B, G, R / Y, M, C, K), either way: the mapping is its own inverse. The
// first `dstChannels` samples of each source pixel are taken (a fourth
// alpha sample is dropped when dstChannels is 3); 16-bit samples are
// byte-swapped on the way when `swap` is set.
template <typename Sample>
void ReorderSamples(uint8_t* dst, int dstChannels, const uint8_t* src, int srcChannels,
                    int64_t width, bool swap) {
  for (int64_t x = 0; x < width; ++x) {
    for (int s = 0; s < dstChannels; ++s) {
      Sample v;
      std::memcpy(&v, src + (x * srcChannels + s) * sizeof(Sample), sizeof v);
      if (swap) v = ByteSwapped(v);
      std::memcpy(dst + (x * dstChannels + MemorySample(s, dstChannels)) * sizeof(Sample), &v,
                  sizeof v);
    }
  }
}

// Memory row length of a working image: samples padded to 4 bytes.
inline int64_t WorkingStride(int64_t width, const RawLayout& l) {
  return (width * l.channels * (l.bits / 8) + 3) / 4 * 4;
}

}  // namespace mvimage
