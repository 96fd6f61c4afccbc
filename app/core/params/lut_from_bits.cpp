// Tables from bit selectors.
#include <algorithm>

#include "lut_tables.h"
#include "mvparams/lutset.h"

namespace {
// Output bit from one selector for input v of `inBits` bits. Codes naming an
// input bit beyond 15 mean nothing and count as constant 0; a bit the input
// lacks (a selector made for a 16-bit input) is cut to its last bit, as the
// bit editor shows it.
inline uint32_t selectedBit(uint8_t selector, uint32_t v, int inBits) {
  const int code = selector & 0x7F;
  if (code > 17) return 0;
  const uint32_t invert = (selector & kBitInverted) ? 1u : 0u;
  const uint32_t bit = code == 0 ? 0u : code == 1 ? 1u : (v >> std::min(code - 2, inBits - 1)) & 1u;
  return bit ^ invert;
}
}  // namespace

int FnLutFromBits(int channels, int outBits, int bytes, void* set[4], const uint8_t selectors[4][16]) {
  int result = FnAllocLutSet(channels, bytes, set);
  if (result != 0) return result;
  const int64_t entries = mvparams::EntriesOf(outBits, bytes);
  const int bits = outBits == 16 ? 16 : 8;
  const int inBits = entries > 256 ? 16 : 8;
  for (int c = 0; c < std::min(channels, 4); ++c) {
    if (set[c] == nullptr) continue;
    for (int64_t v = 0; v < entries; ++v) {
      uint32_t out = 0;
      for (int j = 0; j < bits; ++j) out |= selectedBit(selectors[c][j], static_cast<uint32_t>(v), inBits) << j;
      mvparams::PutEntry(set[c], outBits, v, out);
    }
  }
  return 0;
}
