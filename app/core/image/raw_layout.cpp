// Layout codes of raw sample files.
#include "raw_layout.h"

#include "mvimage/mvimage.h"

namespace mvimage {

// Codes 0–4 are 8-bit and 5–9 are 16-bit, in the same order: gray, 3 interleaved, 4 interleaved, 3
// planar, 4 planar.
bool DecodeRawLayout(int32_t code, RawLayout* layout) {
  static constexpr RawLayout kLayouts[10] = {
      {8, 1, false},  {8, 3, false},  {8, 4, false},  {8, 3, true},  {8, 4, true},
      {16, 1, false}, {16, 3, false}, {16, 4, false}, {16, 3, true}, {16, 4, true},
  };
  if (code < 0 || code >= 10) return false;
  *layout = kLayouts[code];
  return true;
}

}  // namespace mvimage

// Example: 16 bits, colour type 5, planar 1 gives 5 + 4 = 9, which decodes to {16, 4, true}. Any
// other colour type gives 10, which DecodeRawLayout refuses, and any depth other than 16 takes the
// 8-bit codes.
int32_t RawLayoutCode(int32_t bitsPerSample, int32_t colourType, int32_t planar) {
  const int32_t wide = bitsPerSample == 16 ? 5 : 0;
  switch (colourType) {
    case 0: return wide;
    case 3: return wide + (planar == 1 ? 3 : 1);
    case 5: return wide + (planar == 1 ? 4 : 2);
    default: return 10;
  }
}
