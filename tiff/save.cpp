#include <cstdlib>
#include <cstring>

#include "dibheader.h"
#include "tiffstate.h"
#include "tiffwriter.h"

using namespace zrtiff;

namespace {

bool ValidBitsPerSample(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16; }

// Bits per sample and samples from the image record, by its photometric; -4
// for anything the file could not describe faithfully. Checked before any file
// is created.
int32_t PlanFromImageInfo(const ImageInfo& info, int32_t mode, uint16_t dibBits, TiffLayout* layout) {
  uint32_t bits;
  uint32_t samples = info.samplesPerPixel;
  switch (info.photometric) {
    case 1:
    case 3:
      bits = info.bitsPerPixel;
      break;
    case 2:
    case 5:
      if (samples == 0) return -4;
      bits = info.bitsPerPixel / samples;
      break;
    case -1:
      bits = info.bitsPerPixel == 24 ? 8 : info.bitsPerPixel;
      if (info.bitsPerPixel == 24) samples = 3;
      break;
    default:
      return -4;
  }
  // Two samples have no photometric interpretation among those written.
  if (samples == 0 || samples == 2 || samples > 4 || !ValidBitsPerSample(bits)) return -4;
  if (mode == 1 && dibBits != 1 && dibBits != 4 && dibBits != 8 && dibBits != 24) return -4;
  // Width and height are written as SHORT.
  if (info.width <= 0 || info.height <= 0 || info.width > 65535 || info.height > 65535) return -4;
  const ColourMap& map = g_tiff.colourMap;
  const bool withMap = map.values != nullptr;
  if (withMap && (samples != 1 || map.entries < (1u << bits))) return -4;
  if (!PlanTiff(static_cast<uint32_t>(info.width), static_cast<uint32_t>(info.height), bits, samples, withMap,
                layout)) {
    return -4;
  }
  return 0;
}

// Raw rows, top row first, as they stand.
bool WriteRawStrips(OutputFile* out, const TiffLayout& l, const uint8_t* rows) {
  for (uint32_t y = 0; y < l.height; y += kStripRows) {
    const uint32_t n = l.height - y < kStripRows ? l.height - y : kStripRows;
    if (!WriteOut(out, rows + y * l.rowBytes, n * l.rowBytes)) return false;
  }
  return true;
}

// DIB rows bottom-up to file rows top-down; 24-bit pixels from B, G, R to R, G, B.
bool WriteDibStrips(OutputFile* out, const TiffLayout& l, const uint8_t* dib, uint16_t bitCount) {
  const uint64_t stride = (uint64_t{l.width} * bitCount + 31) / 32 * 4;
  const uint8_t* bits = dib + kDibHeaderBytes + 4 * size_t{DibPaletteEntries(bitCount)};
  uint8_t* strip = static_cast<uint8_t*>(std::malloc(kStripRows * l.rowBytes));
  if (strip == nullptr) return false;
  bool ok = true;
  for (uint32_t y = 0; y < l.height && ok; y += kStripRows) {
    const uint32_t n = l.height - y < kStripRows ? l.height - y : kStripRows;
    for (uint32_t r = 0; r < n; ++r) {
      const uint8_t* src = bits + (l.height - 1 - (y + r)) * stride;
      uint8_t* dst = strip + r * l.rowBytes;
      if (bitCount == 24) {
        for (uint32_t x = 0; x < l.width; ++x, src += 3, dst += 3) {
          dst[0] = src[2];
          dst[1] = src[1];
          dst[2] = src[0];
        }
      } else {
        std::memcpy(dst, src, l.rowBytes);
      }
    }
    ok = WriteOut(out, strip, n * l.rowBytes);
  }
  std::free(strip);
  return ok;
}

int32_t Save(const char* path, TagInfo* tags, const void* data, int32_t mode) {
  if (data == nullptr) return -1;
  ImageInfo info;
  uint16_t dibBits = 0;
  if (mode == 0) {
    if (QELTIFF_TagToImageInfo(tags, &info) < 0) return -1;
  } else if (mode == 1) {
    if (QELTIFF_DIBToImageInfo(data, &info) < 0) return -1;
    dibBits = info.bitsPerPixel;
  } else {
    return -1;
  }
  TiffLayout layout;
  if (int32_t refused = PlanFromImageInfo(info, mode, dibBits, &layout)) return refused;
  if (path == nullptr) return -2;
  OutputFile out;
  if (!CreateTiff(path, layout, &out)) return -2;
  ReleaseColourMap();
  const auto* bytes = static_cast<const uint8_t*>(data);
  bool ok = mode == 0 ? WriteRawStrips(&out, layout, bytes) : WriteDibStrips(&out, layout, bytes, dibBits);
  if (!ok || !WriteIfd(&out, layout)) {
    AbandonFile(&out);
    return -5;
  }
  return CommitFile(&out);
}

}  // namespace

MV_EXPORT int32_t QELTIFF_Save(const char* path, TagInfo* tags, const void* data, int32_t mode) {
  ReleaseColourMap();
  int32_t result = Save(path, tags, data, mode);
  ReleaseColourMap();  // a borrowed map is forgotten, an owned one freed
  return result;
}
