// Frames arrive as 32-bit pixels (B, G, R, 0) and are handed over as 24-bit.
#pragma once
#include <cstddef>
#include <cstdint>

namespace capture {

// The first three bytes (B, G, R) of each 4-byte pixel, in order. Nothing
// is written past the last pixel's three bytes.
void PackPixels32To24(const uint8_t* source, uint8_t* target, size_t pixels);

}  // namespace capture
