#include "tiff_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "mvimage/mvimage.h"
#include "raw_layout.h"

namespace mvimage {
namespace {

constexpr int kUnsupported = -998;

// The pixel's shape known to the compiler, so the loop is unrolled per pixel.
template <typename Sample, int Dst, int Src>
void Reorder(uint8_t* dst, const uint8_t* src, int64_t width) {
  for (int64_t x = 0; x < width; ++x) {
    Sample v[Dst];
    std::memcpy(v, src + x * Src * sizeof(Sample), sizeof v);
    Sample out[Dst];
    for (int s = 0; s < Dst; ++s) out[MemorySample(s, Dst)] = v[s];
    std::memcpy(dst + x * Dst * sizeof(Sample), out, sizeof out);
  }
}

#if defined(__x86_64__)
// Whole pixels moved by one byte shuffle of 16 bytes: `pixels` of them read
// from each 16 source bytes and written to the first bytes of 16 destination
// bytes; the bytes behind them are written over by the next step. Returns
// the pixels done, leaving a tail too short for 16-byte loads and stores.
struct Shuffle {
  int pixels;
  int srcBytes;  // per pixel
  int dstBytes;
  alignas(16) uint8_t mask[16];
};

//
// Each step's source is loaded before the step before it is stored: with a
// row turned in place (dst == src) the next load overlaps that store only in
// bytes the mask leaves as they are, and loading after the store would stall
// on it at every step.
__attribute__((target("ssse3"))) int64_t ShuffleRow(const Shuffle& k, uint8_t* dst, const uint8_t* src,
                                                   int64_t width) {
  const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(k.mask));
  // Kept out of memory the stores might touch, so they are not read again at each step.
  const int64_t pixels = k.pixels, srcStep = pixels * k.srcBytes, dstStep = pixels * k.dstBytes;
  // Steps whose 16-byte loads and stores stay inside both rows.
  const int64_t srcSteps = width * k.srcBytes >= 16 ? (width * k.srcBytes - 16) / srcStep + 1 : 0;
  const int64_t dstSteps = width * k.dstBytes >= 16 ? (width * k.dstBytes - 16) / dstStep + 1 : 0;
  const int64_t steps = std::min(srcSteps, dstSteps);
  if (steps == 0) return 0;
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  for (int64_t i = 1; i < steps; ++i) {
    src += srcStep;
    const __m128i ahead = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, mask));
    dst += dstStep;
    v = ahead;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, mask));
  return steps * pixels;
}

// Masks by sample bytes (1, 2) and pixel shape (3 from 3, 3 from 4, 4 from 4).
const Shuffle* ShuffleOf(int sampleBytes, int dst, int src) {
  static const Shuffle kShuffles[2][3] = {
      {{5, 3, 3, {2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15}},
       {4, 4, 3, {2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 15, 15, 15, 15}},
       {4, 4, 4, {2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15}}},
      {{2, 6, 6, {4, 5, 2, 3, 0, 1, 10, 11, 8, 9, 6, 7, 12, 13, 14, 15}},
       {2, 8, 6, {4, 5, 2, 3, 0, 1, 12, 13, 10, 11, 8, 9, 14, 15, 14, 15}},
       {2, 8, 8, {4, 5, 2, 3, 0, 1, 6, 7, 12, 13, 10, 11, 8, 9, 14, 15}}},
  };
  static const bool kHave = __builtin_cpu_supports("ssse3");
  if (!kHave) return nullptr;
  const int shape = dst == 3 && src == 3 ? 0 : dst == 3 && src == 4 ? 1 : dst == 4 && src == 4 ? 2 : -1;
  return shape < 0 ? nullptr : &kShuffles[sampleBytes - 1][shape];
}
#endif

template <typename Sample>
void ReorderPixels(const TiffRowForm& f, const uint8_t* src, uint8_t* dst) {
  int64_t done = 0;
#if defined(__x86_64__)
  if (const Shuffle* k = ShuffleOf(sizeof(Sample), f.channels, f.fileChannels))
    done = ShuffleRow(*k, dst, src, f.width);
#endif
  src += done * f.fileChannels * sizeof(Sample);
  dst += done * f.channels * sizeof(Sample);
  const int64_t rest = f.width - done;
  if (f.channels == 3 && f.fileChannels == 3) Reorder<Sample, 3, 3>(dst, src, rest);
  else if (f.channels == 3 && f.fileChannels == 4) Reorder<Sample, 3, 4>(dst, src, rest);
  else if (f.channels == 4 && f.fileChannels == 4) Reorder<Sample, 4, 4>(dst, src, rest);
  else ReorderSamples<Sample>(dst, f.channels, src, f.fileChannels, rest, false);
}

}  // namespace

int TiffImageDesc(const ImageInfo& info, tag_IMAGEDESC* desc, int* fileChannels) {
  // Four samples are CMYK only when the file says so; RGB with an extra
  // (alpha) sample keeps its colours.
  int samples = info.samplesPerPixel;
  int bitsPerPixel = info.bitsPerPixel;
  *fileChannels = samples;
  if (samples == 4 && info.photometric == 2) {
    samples = 3;
    bitsPerPixel = bitsPerPixel / 4 * 3;
  } else if (samples == 4 && info.photometric != 5) {
    return kUnsupported;
  }
  if (MakeImageDescFromTiff(desc, info.width, info.height, samples, bitsPerPixel, info.photometric) != 0 ||
      desc->bitsPerSample == 0 || desc->width <= 0 || desc->height <= 0)
    return kUnsupported;
  return 0;
}

bool TiffRowFormOf(const tag_IMAGEDESC& d, int fileChannels, int32_t photometric, TiffRowForm* form) {
  if (d.colourType != 0 && d.colourType != 3 && d.colourType != 5) return false;
  form->bitsPerSample = d.bitsPerSample;
  form->channels = d.channels;
  form->fileChannels = fileChannels;
  // WhiteIsZero: every sample inverted (for 8 and 16 bits alike, each byte xor 255).
  form->invert = photometric == 0 && d.colourType == 0;
  form->width = d.width;
  form->bytes = d.stride;
  form->fileBytes = d.stride / d.channels * fileChannels;
  return true;
}

void TiffRowToImage(const TiffRowForm& f, const uint8_t* src, uint8_t* dst) {
  if (f.channels == 1) {
    if (dst != src) std::memcpy(dst, src, static_cast<size_t>(f.bytes));
    if (f.invert)
      for (int64_t k = 0; k < f.bytes; ++k) dst[k] = static_cast<uint8_t>(~dst[k]);
  } else if (f.bitsPerSample == 16) {
    ReorderPixels<uint16_t>(f, src, dst);
  } else {
    ReorderPixels<uint8_t>(f, src, dst);
  }
}

}  // namespace mvimage
