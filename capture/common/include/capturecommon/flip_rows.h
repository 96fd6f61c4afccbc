// Frames are turned over between the board's line order and a DIB's
// bottom-up rows.
#pragma once
#include <cstddef>
#include <cstdint>

namespace capture {

// Swaps row i with row rows - 1 - i of rows of rowBytes bytes each.
void FlipRows(uint8_t* frame, size_t rowBytes, int rows);

}  // namespace capture
