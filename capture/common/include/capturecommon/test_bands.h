// The boards' moving test pattern: four bands of a quarter of the rows each,
// blue, green, red and gray from the first row in memory (or the other way
// round), with v = (counter + x) mod 256 in column x of every row.
#pragma once
#include <cstddef>
#include <cstdint>

namespace capture {

enum class BandOrder { BlueFirst, GrayFirst };

// One frame of width x rows pixels of 3 (B, G, R) or 4 (B, G, R, 0) bytes,
// rows packed one after the other.
void FillTestBands(uint8_t* frame, int width, int rows, int bytesPerPixel, uint8_t counter, BandOrder order);

}  // namespace capture
