// Damaged files every road of the reader must refuse, shared by the tests and
// the fuzz target's seeds: arrays whose count claims more bytes than the
// file holds, and strips that start on the header.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "tiff_builder.h"

namespace tifftest {

// A valid 8-bit palette file of 5 x 4 pixels in two strips of 2 rows; behind
// its directory lie the strip offsets, the byte counts and the colour map.
TiffBuilder PaletteBaseFile(bool bigEndian);

// A change that makes a file damaged.
struct Damage {
  const char* name;
  std::function<void(TiffBuilder&)> apply;
};

// Arrays of the base file whose count times the size of their type runs past
// the end of the file. Where the values the reader needs come first, they are
// kept right: only the count or the type is wrong.
const std::vector<Damage>& ArrayDamages();
// Strips of the base file that start on the 8-byte header.
const std::vector<Damage>& HeaderStripDamages();

// 16 x 16 8-bit gray of 1,300 bytes whose StripOffsets and StripByteCounts
// both claim 2^30 entries at a place that holds zeros.
TiffBuilder StripArraysOverZeros(bool bigEndian);

// Values of `bytes` bytes from the entry's values to the end of the file.
uint32_t EntriesToEnd(const TiffBuilder& b, uint16_t tag, uint32_t bytes);

// Writes the entry as raw with its value field `bytesLeft` bytes before the
// end of the file.
void PointNearEnd(TiffBuilder& b, uint16_t tag, uint16_t type, uint32_t count, uint32_t bytesLeft);

}  // namespace tifftest
