// The boards' test pattern as the tests expect it, written out plainly:
// 480 rows in four bands of 120, blue, green, red and gray from the first
// row in memory (from the last when turned), v = (counter + x) mod 256 in
// column x. Header-only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mvtest {

// `bytes` bytes a pixel: 3 (B, G, R) or 4 (B, G, R, 0).
inline std::vector<uint8_t> PatternRows(int width, int counter, int bytes, bool turned) {
  constexpr int kRows = 480;
  std::vector<uint8_t> rows(size_t(width) * kRows * bytes);
  for (int y = 0; y < kRows; ++y) {
    const int band = (turned ? kRows - 1 - y : y) / 120;
    for (int x = 0; x < width; ++x) {
      const uint8_t v = static_cast<uint8_t>(counter + x);
      uint8_t* p = &rows[(size_t(y) * width + x) * bytes];
      p[0] = band == 0 || band == 3 ? v : 0;
      p[1] = band == 1 || band == 3 ? v : 0;
      p[2] = band == 2 || band == 3 ? v : 0;
    }
  }
  return rows;
}

}  // namespace mvtest
