#include "tagblock.h"
#include "tiffstate.h"
#include "tifftags.h"

using namespace zrtiff;

namespace {

// Bytes of the data area as the library lays it out for these entries; -1
// for a BitsPerSample pair, which the parser never accepts either.
int64_t DataAreaSize(const TagInfo* block) {
  uint64_t size = 0;
  for (size_t i = 0, n = TagEntryCount(block); i < n; ++i) {
    TagEntry e = GetTagEntry(block, i);
    if (e.tag == kBitsPerSample && e.count == 2) return -1;
    if (e.tag == kBitsPerSample && e.count > 2) size += 2 * uint64_t{e.count};
    if (e.tag == kXResolution || e.tag == kYResolution) size += 8;
    if (e.tag == kColorMap) size += 2 * uint64_t{e.count};
  }
  return static_cast<int64_t>(size);
}

bool InDataArea(const TagEntry& e, uint64_t areaSize) {
  return e.value <= areaSize && 2 * uint64_t{e.count} <= areaSize - e.value;
}

}  // namespace

MV_EXPORT int32_t QELTIFF_TagToImageInfo(TagInfo* block, ImageInfo* out) {
  if (block == nullptr) return -1;
  const int64_t areaSize = DataAreaSize(block);
  const size_t n = TagEntryCount(block);
  const int64_t total = static_cast<int64_t>(kTagEntriesOffset + kTagEntrySize * n) + areaSize;
  if (areaSize < 0 || total > INT32_MAX) return -1;
  auto* area = reinterpret_cast<uint8_t*>(block) + kTagEntriesOffset + kTagEntrySize * n;

  // Absent samples and bits take TIFF's defaults, as the parser does.
  ImageInfo info{0, 0, 1, 1, 0};
  // One BitsPerSample value (or none) holds for every sample, whatever the
  // order of the entries; a list gives the bits sample by sample.
  uint32_t bitsOfEachSample = 1;
  bool bitsListed = false;
  ColourMap map;
  for (size_t i = 0; i < n; ++i) {
    TagEntry e = GetTagEntry(block, i);
    switch (e.tag) {
      case kImageWidth: info.width = static_cast<int32_t>(e.value); break;
      case kImageLength: info.height = static_cast<int32_t>(e.value); break;
      case kSamplesPerPixel: info.samplesPerPixel = static_cast<uint16_t>(e.value); break;
      case kPhotometric: info.photometric = static_cast<int32_t>(e.value); break;
      case kBitsPerSample:
        if (e.count <= 1) {
          bitsOfEachSample = static_cast<uint16_t>(e.value);
          bitsListed = false;
        } else {
          if (!InDataArea(e, static_cast<uint64_t>(areaSize))) return -1;
          uint32_t sum = 0;
          for (uint32_t s = 0; s < e.count; ++s) {
            uint16_t bits;
            std::memcpy(&bits, area + e.value + 2 * size_t{s}, sizeof bits);
            sum += bits;
          }
          info.bitsPerPixel = static_cast<uint16_t>(sum);
          bitsListed = true;
        }
        break;
      case kColorMap:
        if (!InDataArea(e, static_cast<uint64_t>(areaSize))) return -1;
        map = ColourMap{area + e.value, e.count / 3, false};
        break;
      default:
        break;
    }
  }
  if (!bitsListed) info.bitsPerPixel = static_cast<uint16_t>(bitsOfEachSample * info.samplesPerPixel);
  if (out != nullptr) *out = info;
  if (map.values != nullptr) {
    ReleaseColourMap();
    g_tiff.colourMap = map;  // borrowed: valid while the caller keeps the block
  }
  return static_cast<int32_t>(total);
}
