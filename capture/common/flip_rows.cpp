// Whole rows go through one row of scratch by memcpy, which keeps to
// memcpy's speed on every frame of a running capture.
#include "capturecommon/flip_rows.h"

#include <cstring>
#include <vector>

namespace capture {

void FlipRows(uint8_t* frame, size_t rowBytes, int rows) {
  std::vector<uint8_t> row(rowBytes);
  for (int i = 0; i < rows / 2; ++i) {
    uint8_t* top = frame + rowBytes * i;
    uint8_t* bottom = frame + rowBytes * (rows - 1 - i);
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
}

}  // namespace capture
