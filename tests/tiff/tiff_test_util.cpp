#include "tiff_test_util.h"

namespace tifftest {

std::vector<uint8_t> MakeDib(int32_t w, int32_t h, uint16_t bits, const std::vector<uint8_t>& palette,
                             const std::vector<uint8_t>& rows) {
  const size_t rowBytes = (size_t{bits} * static_cast<size_t>(w) + 7) / 8;
  const size_t stride = (size_t{bits} * static_cast<size_t>(w) + 31) / 32 * 4;
  LeBytes d;
  d.u32(40).u32(static_cast<uint32_t>(w)).u32(static_cast<uint32_t>(h)).u16(1).u16(bits);
  d.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).bytes(palette);
  for (int32_t y = h - 1; y >= 0; --y) {
    auto row = rows.begin() + static_cast<long>(static_cast<size_t>(y) * rowBytes);
    d.b.insert(d.b.end(), row, row + static_cast<long>(rowBytes));
    d.b.resize(d.b.size() + stride - rowBytes, 0xEE);  // fill bytes never reach a file
  }
  return d.b;
}

}  // namespace tifftest
