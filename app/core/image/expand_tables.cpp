// Byte-expansion tables of the 1- and 4-bit DIB imports and the 1-bit packer.
#include <utility>

#include "mvimage/mvimage.h"

namespace {

constexpr int32_t kEntries = 256;

// Returns -202 for no table and -101 for a length under 256.
int32_t CheckTable(const uint8_t* table, int32_t length) {
  if (table == nullptr) return -202;
  if (length < kEntries) return -101;
  return 0;
}

// Reverses the low bits of v: 0b0001 over 4 bits gives 0b1000.
uint8_t ReverseBits(uint32_t v, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1u) << (bits - 1 - i);
  return static_cast<uint8_t>(r);
}

}  // namespace

// One entry per byte value: flag 2 reverses its bit order, then flag 1 inverts it.
int32_t MakeBitUnpackTable(uint8_t* table, int32_t length, int32_t flags) {
  if (int32_t rc = CheckTable(table, length)) return rc;
  for (int v = 0; v < kEntries; ++v) {
    uint8_t e = (flags & 2) ? ReverseBits(v, 8) : static_cast<uint8_t>(v);
    if (flags & 1) e = static_cast<uint8_t>(~e);
    table[v] = e;
  }
  return 0;
}

// Eight entries per byte value, one per bit, most significant first unless flag 2 is set. Flag 1
// inverts each bit and flag 8 widens it to 0 or 255. Example: 0x80 with flag 8 gives 255 followed
// by seven 0s, starting at entry 1024.
int32_t MakeBitExpandTable(uint8_t* table, int32_t length, int32_t flags) {
  if (int32_t rc = CheckTable(table, length)) return rc;
  for (int v = 0; v < kEntries; ++v) {
    for (int i = 0; i < 8; ++i) {
      const int bit = (flags & 2) ? i : 7 - i;
      uint8_t e = static_cast<uint8_t>((v >> bit) & 1);
      if (flags & 1) e ^= 1;
      if (flags & 8) e = e ? 255 : 0;
      table[8 * v + i] = e;
    }
  }
  return 0;
}

// Two entries per byte, high nibble first unless flag 2 is set. Each nibble is inverted (flag 1),
// bit-reversed (flag 4), then scaled by 17 (flag 8), so 15 becomes 255.
int32_t MakeNibbleExpandTable(uint8_t* table, int32_t length, int32_t flags) {
  if (int32_t rc = CheckTable(table, length)) return rc;
  for (int v = 0; v < kEntries; ++v) {
    uint8_t first = static_cast<uint8_t>(v >> 4);
    uint8_t second = static_cast<uint8_t>(v & 15);
    if (flags & 2) std::swap(first, second);
    for (uint8_t* n : {&first, &second}) {
      if (flags & 1) *n ^= 15;
      if (flags & 4) *n = ReverseBits(*n, 4);
      if (flags & 8) *n = static_cast<uint8_t>(*n * 17);
    }
    table[2 * v] = first;
    table[2 * v + 1] = second;
  }
  return 0;
}
