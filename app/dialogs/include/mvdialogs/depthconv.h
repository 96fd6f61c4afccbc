// The conversions of the depth and tone dialog. A conversion code is
// (output bits per pixel << 8) | input bits per pixel; it fixes the dialog's
// caption, the channels and the input and output sample widths.
#pragma once
#include <cstdint>

#include "mv/export.h"

struct TDepthConversion {
  int code;
  const char* caption;  // UTF-8
  int channels;         // 1, 3 or 4
  int inBits;           // 8 or 16 per sample
  int outBits;

  uint32_t InMax() const { return inBits == 16 ? 65535u : 255u; }
  uint32_t OutMax() const { return outBits == 16 ? 65535u : 255u; }
  // Entries of one channel's table: one per input value.
  int Entries() const { return inBits == 16 ? 65536 : 256; }
  int TableBytes() const { return Entries() * (outBits / 8); }
};

// The conversion of a code, or null for a code the dialog does not know.
MV_CLASS_EXPORT const TDepthConversion* FindDepthConversion(int code);
// What the frames assume before they are given a conversion: 8-bit gray to 8-bit gray.
MV_CLASS_EXPORT const TDepthConversion& DefaultDepthConversion();
