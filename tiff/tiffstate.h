// Module state shared by every export: the last parse or save, the current
// colour map and the tag block under construction. One call at a time.
#pragma once
#include <cstdint>
#include <cstring>

#include "buffer.h"
#include "zrtiff.h"

namespace zrtiff {

// Byte-order status of the last parse.
constexpr int32_t kOrderLittle = 0x4949;  // "II"
constexpr int32_t kOrderBig = 0x4D4D;     // "MM"
constexpr int32_t kNotParsed = -1;
constexpr int32_t kNotTiff = -2;

constexpr uint16_t kBitsUnset = 0xFFFF;

// 3 * entries unsigned 16-bit values in host order: all red, then green, then
// blue. Either owned (made by the parser or from a DIB) or borrowed from the
// data area of a caller's tag block.
struct ColourMap {
  uint8_t* values = nullptr;
  uint32_t entries = 0;  // per channel
  bool owned = false;
};

struct TiffState {
  int32_t byteOrder = kNotParsed;
  uint8_t header[8] = {};
  int32_t width = 0;
  int32_t height = 0;
  uint16_t photometric = 0;
  uint16_t totalBits = 0;      // sum over the samples
  uint16_t bytesPerPixel = 0;  // sum over the samples of whole bytes
  uint16_t samplesPerPixel = 0;
  uint32_t compression = 0;
  uint16_t bitsPerSample[4] = {kBitsUnset, kBitsUnset, kBitsUnset, kBitsUnset};
  uint16_t stripOffsetsType = 0;
  uint32_t stripOffsetsCount = 0;
  uint32_t stripOffsetsValue = 0;
  uint32_t stripByteCountsCount = 0;
  uint32_t stripByteCountsValue = 0;
  uint32_t rowsPerStrip = 0;
  uint32_t xResolution = 0;  // numerators, 0 when absent
  uint32_t yResolution = 0;
  ColourMap colourMap;

  // Entries the last parse met; absent ones take TIFF's defaults or refuse the file.
  bool hasWidth = false;
  bool hasHeight = false;
  bool hasSamples = false;
  bool hasPhotometric = false;
  bool hasStripOffsets = false;
  bool hasRowsPerStrip = false;
  uint32_t strips = 0;  // strips the image needs, each with a checked start below
  Buffer stripStarts;   // uint32_t file offset of every strip, host order

  // The tag block under construction.
  TagInfo** slot = nullptr;
  Buffer tagEntries;
  Buffer tagData;
};

extern TiffState g_tiff;

// Frees an owned colour map, forgets a borrowed one.
void ReleaseColourMap();

inline uint16_t ColourMapValue(const ColourMap& map, uint32_t channel, uint32_t index) {
  uint16_t v;
  std::memcpy(&v, map.values + 2 * (static_cast<size_t>(channel) * map.entries + index), sizeof v);
  return v;
}

// Bytes of one row of packed pixels.
inline uint64_t RowBytes(uint32_t totalBits, int32_t width) {
  return (uint64_t{totalBits} * static_cast<uint64_t>(width) + 7) / 8;
}

}  // namespace zrtiff
