// Whether an 8-bit gray image holds only the two levels 0 and 255.
#include "mvwrappers/wrappers.h"

namespace {

// 0 and 255 are the values whose successor wraps to 0 or 1: no branch.
inline uint8_t OffLevel(uint8_t v) { return static_cast<uint8_t>(static_cast<uint8_t>(v + 1) > 1); }

// Whole chunks of a fixed length, which the compiler vectorises at -O2, then
// the rest of the row one by one.
constexpr int kChunk = 32;

bool RowIsTwoLevel(const uint8_t* row, int width) {
  uint8_t off = 0;
  int x = 0;
  for (; x + kChunk <= width; x += kChunk) {
    uint8_t chunk = 0;
    for (int i = 0; i < kChunk; ++i) chunk |= OffLevel(row[x + i]);
    off |= chunk;
  }
  for (; x < width; ++x) off |= OffLevel(row[x]);
  return off == 0;
}

}  // namespace

int FnIsTwoLevel(const CMovraImg* img) {
  const tag_IMAGEDESC& d = img->GetDesc();
  if (!img->HasImage() || d.bitsPerSample != 8 || d.channels != 1) return 0;
  for (int y = 0; y < d.height; ++y)
    if (!RowIsTwoLevel(img->RowPtr(y), d.width)) return 0;
  return 1;
}
