// The 48-byte image descriptor that travels with every pixel buffer between
// the program, the operation libraries and the plug-ins.
#pragma once
#include <cstddef>
#include <cstdint>

struct tag_IMAGEDESC {
  int32_t width;            // pixels per row
  int32_t height;           // rows
  uint16_t bitsPerSample;   // 8 or 16 in typed images; DIB descriptors also carry 1, 4 and 5
  uint16_t colourType;      // 0 gray, 1 palette, 3 RGB, 5 CMYK, 7 a 32-bit DIB
  uint16_t alignment;       // row alignment in bytes (4 for DIB rows, 1 for packed rows)
  uint16_t planar;          // 1: channels stored as planes one after another
  int32_t stride;           // bytes from one row to the next
  int32_t pixelCount;       // width * height
  int32_t planeSize;        // height * stride
  int32_t totalSize;        // planeSize * channels when planar, else planeSize
  int32_t paletteEntries;   // palette entries implied by the depth
  uint16_t channels;        // samples per pixel
  uint16_t byteOrder;       // 1: 16-bit samples big-endian
  uint16_t bitsPerSample2;  // copy of bitsPerSample
  uint16_t reserved1;
  uint16_t bottomUp;        // 1: the first row in memory is the bottom row
  uint16_t reserved2;
};

static_assert(sizeof(tag_IMAGEDESC) == 48);
static_assert(offsetof(tag_IMAGEDESC, bitsPerSample) == 8);
static_assert(offsetof(tag_IMAGEDESC, colourType) == 10);
static_assert(offsetof(tag_IMAGEDESC, alignment) == 12);
static_assert(offsetof(tag_IMAGEDESC, planar) == 14);
static_assert(offsetof(tag_IMAGEDESC, stride) == 16);
static_assert(offsetof(tag_IMAGEDESC, pixelCount) == 20);
static_assert(offsetof(tag_IMAGEDESC, planeSize) == 24);
static_assert(offsetof(tag_IMAGEDESC, totalSize) == 28);
static_assert(offsetof(tag_IMAGEDESC, paletteEntries) == 32);
static_assert(offsetof(tag_IMAGEDESC, channels) == 36);
static_assert(offsetof(tag_IMAGEDESC, byteOrder) == 38);
static_assert(offsetof(tag_IMAGEDESC, bitsPerSample2) == 40);
static_assert(offsetof(tag_IMAGEDESC, reserved1) == 42);
static_assert(offsetof(tag_IMAGEDESC, bottomUp) == 44);
static_assert(offsetof(tag_IMAGEDESC, reserved2) == 46);
