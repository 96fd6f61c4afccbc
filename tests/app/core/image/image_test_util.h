// Helpers of the image-class tests: allocation failure, patterns, reading a
// DIB container as RGB, and hand-made BMP files.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"
#include "mvplatform/memblock.h"

namespace imgtest {

// Makes every allocation fail while it lives.
struct FailAllocations {
  FailAllocations() { MemSetFailHook([](size_t) { return 1; }); }
  ~FailAllocations() { MemSetFailHook(nullptr); }
};

// Fills every byte of every row (fill bytes included) with a row/column pattern.
inline void FillPattern(CMvrImg& img, int seed = 0) {
  const auto& d = img.GetDesc();
  for (int y = 0; y < d.height; ++y)
    for (int i = 0; i < d.stride; ++i)
      img.RowPtr(y)[i] = static_cast<uint8_t>(y * 31 + i * 7 + seed);
}

// The pixels of a 1-, 4-, 8-, 24- or 32-bit DIB container as top-down R, G, B bytes.
inline std::vector<uint8_t> DibToRgb(const CMvrImg& img) {
  const BITMAPINFOHEADER* h = img.GetHeader();
  const int w = h->biWidth, ht = h->biHeight, bits = h->biBitCount;
  const auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(h) + h->biSize);
  const int stride = (w * bits + 31) / 32 * 4;
  const bool bottomUp = img.GetDesc().bottomUp != 0;
  std::vector<uint8_t> out;
  for (int y = 0; y < ht; ++y) {
    const uint8_t* row = img.GetBits() + static_cast<size_t>(bottomUp ? ht - 1 - y : y) * stride;
    for (int x = 0; x < w; ++x) {
      uint8_t b, g, r;
      if (bits <= 8) {
        const int perByte = 8 / bits;
        const int index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
        b = palette[index].rgbBlue, g = palette[index].rgbGreen, r = palette[index].rgbRed;
      } else {
        const uint8_t* p = row + x * (bits / 8);
        b = p[0], g = p[1], r = p[2];
      }
      out.insert(out.end(), {r, g, b});
    }
  }
  return out;
}

// A BMP file built field by field, for the cases no tool writes.
struct BmpRecipe {
  int headerSize = 40;  // 12 for a core header
  int width = 3;
  int height = 2;
  int bitCount = 8;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  uint32_t clrUsed = 0;
  int paletteEntries = -1;  // entries written; -1: what the bit count implies
  bool bare = false;        // no file header
  int rowBytesCut = 0;      // bytes dropped from the end of the file
  uint8_t seed = 1;
  bool grayPalette = false;  // entry i is (i, i, i) at 8 bits
};

inline void Put16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(x & 255); v.push_back((x >> 8) & 255); }
inline void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF); Put16(v, x >> 16); }

inline int ImpliedEntries(int bitCount) { return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0; }

// Palette entry i is (i, 255 - i, i * 3) as R, G, B, or the gray ramp;
// row bytes are seed + i.
inline std::vector<uint8_t> MakeBmp(const BmpRecipe& s) {
  const int entries = s.paletteEntries >= 0 ? s.paletteEntries : ImpliedEntries(s.bitCount);
  const int entryBytes = s.headerSize == 12 ? 3 : 4;
  const int stride = (s.width * s.bitCount + 31) / 32 * 4;
  const int rows = stride * (s.height < 0 ? -s.height : s.height);
  std::vector<uint8_t> f;
  const uint32_t offBits = 14 + s.headerSize + entries * entryBytes;
  if (!s.bare) {
    f.push_back('B');
    f.push_back('M');
    Put32(f, offBits + rows);
    Put32(f, 0);
    Put32(f, offBits);
  }
  Put32(f, s.headerSize);
  if (s.headerSize == 12) {
    Put16(f, s.width);
    Put16(f, s.height);
    Put16(f, 1);
    Put16(f, s.bitCount);
  } else {
    Put32(f, s.width);
    Put32(f, static_cast<uint32_t>(s.height));
    Put16(f, 1);
    Put16(f, s.bitCount);
    Put32(f, s.compression);
    Put32(f, s.sizeImage);
    Put32(f, 2835);
    Put32(f, 2835);
    Put32(f, s.clrUsed);
    Put32(f, 0);
    for (int i = 40; i < s.headerSize; ++i) f.push_back(0);
  }
  for (int i = 0; i < entries; ++i) {
    if (s.grayPalette) f.insert(f.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    else f.insert(f.end(), {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)});
    if (entryBytes == 4) f.push_back(0);
  }
  for (int i = 0; i < rows; ++i) f.push_back(static_cast<uint8_t>(s.seed + i));
  f.resize(f.size() - s.rowBytesCut);
  return f;
}

// Every byte of an image's block: header, palette and rows.
inline std::vector<uint8_t> BlockBytes(const CMvrImg& img) {
  const auto* base = reinterpret_cast<const uint8_t*>(img.GetHeader());
  return {base, base + MemSize(img.GetHandle())};
}

}  // namespace imgtest
