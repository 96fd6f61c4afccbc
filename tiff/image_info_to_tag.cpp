/*
 * Builds a 70-byte block of five SHORT entries from an image record. Sample count and photometric
 * come from bitsPerPixel alone, while samplesPerPixel is copied as given. Multi-sample depths
 * store equal per-sample bits after the entries, at byte 62.
 */
#include <cstdlib>

#include "tagblock.h"
#include "tifftags.h"

using namespace zrtiff;

namespace {

constexpr size_t kBlockSize = 70;  // five entries and four bits-per-sample values

}  // namespace

MV_EXPORT int32_t QELTIFF_ImageInfoToTag(const ImageInfo* info, TagInfo** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (info == nullptr) return -1;
  uint32_t samples;
  uint16_t photometric;
  switch (info->bitsPerPixel) {
    case 1: case 4: case 8: case 16: samples = 1; photometric = 1; break;
    case 24: case 48: samples = 3; photometric = 2; break;
    case 32: case 64: samples = 4; photometric = 5; break;
    default: return -1;
  }
  auto* block = static_cast<uint8_t*>(std::calloc(kBlockSize, 1));
  if (block == nullptr) return -1;
  const uint16_t count = 5;
  std::memcpy(block, &count, sizeof count);
  const uint32_t bitsValue = samples == 1 ? info->bitsPerPixel : 0;  // else the data offset
  const TagEntry entries[5] = {
      {kImageWidth, kTypeShort, 1, static_cast<uint32_t>(info->width)},
      {kImageLength, kTypeShort, 1, static_cast<uint32_t>(info->height)},
      {kSamplesPerPixel, kTypeShort, 1, info->samplesPerPixel},
      {kBitsPerSample, kTypeShort, samples, bitsValue},
      {kPhotometric, kTypeShort, 1, photometric},
  };
  std::memcpy(block + kTagEntriesOffset, entries, sizeof entries);
  if (samples > 1) {
    // For example, 48 bits over 3 samples gives 16 each, and 32 bits over 4 gives 8.
    const uint16_t perSample = static_cast<uint16_t>(info->bitsPerPixel / samples);
    for (uint32_t s = 0; s < samples; ++s) std::memcpy(block + 62 + 2 * s, &perSample, sizeof perSample);
  }
  *out = reinterpret_cast<TagInfo*>(block);
  return 0;
}
