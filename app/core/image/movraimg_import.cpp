// CMovraImg::FromDib: any DIB or raw-row container into a working image.
#include <algorithm>
#include <array>
#include <cstring>

#include "mvimage/mvimage.h"
#include "mvimage/movraimg.h"

namespace {

// Source row r counted from the top of the picture.
const uint8_t* SourceRow(const CMvrImg& src, int r) {
  // For a bottom-up source of height 10, r = 0 gives memory row 9.
  const tag_IMAGEDESC& d = src.GetDesc();
  return src.RowPtr(d.bottomUp ? d.height - 1 - r : r);
}

void StoreBgr(uint8_t* p, const RGBQUAD& q) {
  p[0] = q.rgbBlue;
  p[1] = q.rgbGreen;
  p[2] = q.rgbRed;
}

// Entries from `entries` up to 255 stay zero.
std::array<RGBQUAD, 256> PaletteOf(const CMvrImg& src, int entries) {
  std::array<RGBQUAD, 256> palette{};
  for (int i = 0; i < entries; ++i) src.GetPaletteEntry(i, &palette[i]);
  return palette;
}

// 1- and 4-bit rows: whole source bytes expanded through a table, only as
// many pixels kept as the width leaves; gray palettes give gray samples,
// other palettes 24-bit colours.
int ImportPacked(CMovraImg& out, const CMvrImg& src, int bits) {
  const tag_IMAGEDESC& d = src.GetDesc();
  const bool gray = src.IsGrayPalette();
  const int perByte = 8 / bits;
  std::array<uint8_t, 256 * 8> table{};
  const int flags = gray ? 8 : 0;
  // With flag 8 the gray tables give levels rather than indices: a set bit becomes 255 and a
  // nibble n becomes 17 x n (15 -> 255); without the flag they give palette indices.
  if (bits == 1) MakeBitExpandTable(table.data(), 256, flags);
  else MakeNibbleExpandTable(table.data(), 256, flags);
  if (int rc = out.CreateTypedEx(d.width, d.height, 8, gray ? 0 : 3)) return rc;
  // A 1-bit gray source is typed 1, the two-level kind that Save packs back to 1 bit.
  out.SetType(gray ? (bits == 1 ? 1 : 8) : 24);
  const auto palette = PaletteOf(src, 1 << bits);
  // Bytes per row holding pixels: a width of 10 at 1 bit gives (10 + 7) / 8 = 2 bytes, and the
  // second byte keeps min(8, 10 - 8) = 2 pixels.
  const int bytes = (d.width + perByte - 1) / perByte;
  for (int y = 0; y < d.height; ++y) {
    const uint8_t* in = SourceRow(src, y);
    uint8_t* row = out.RowPtr(y);
    for (int k = 0; k < bytes; ++k) {
      // Each source byte owns perByte consecutive table entries (8 for 1 bit, 2 for 4 bits).
      const uint8_t* pixels = &table[static_cast<size_t>(in[k]) * perByte];
      const int count = std::min(perByte, d.width - k * perByte);
      if (gray) {
        std::memcpy(row + k * perByte, pixels, static_cast<size_t>(count));
      } else {
        for (int i = 0; i < count; ++i) StoreBgr(row + 3 * (k * perByte + i), palette[pixels[i]]);
      }
    }
  }
  return 0;
}

int ImportPalette8(CMovraImg& out, const CMvrImg& src) {
  const tag_IMAGEDESC& d = src.GetDesc();
  const bool gray = src.IsGrayPalette();
  if (int rc = out.CreateTypedEx(d.width, d.height, 8, gray ? 0 : 3)) return rc;
  const auto palette = PaletteOf(src, 256);
  for (int y = 0; y < d.height; ++y) {
    const uint8_t* in = SourceRow(src, y);
    uint8_t* row = out.RowPtr(y);
    // With the gray ramp an index equals its level, so the bytes are copied as samples.
    if (gray) {
      std::memcpy(row, in, static_cast<size_t>(d.width));
    } else {
      for (int x = 0; x < d.width; ++x) StoreBgr(row + 3 * x, palette[in[x]]);
    }
  }
  return 0;
}

// A 32-bit DIB: the fourth byte of each pixel is dropped.
int Import32(CMovraImg& out, const CMvrImg& src) {
  const tag_IMAGEDESC& d = src.GetDesc();
  if (int rc = out.CreateTypedEx(d.width, d.height, 8, 3)) return rc;
  for (int y = 0; y < d.height; ++y) {
    const uint8_t* in = SourceRow(src, y);
    uint8_t* row = out.RowPtr(y);
    for (int x = 0; x < d.width; ++x) std::memcpy(row + 3 * x, in + 4 * x, 3);
  }
  return 0;
}

// Rows already in working form (24-bit DIBs, the TIFF reader's rows).
int ImportRows(CMovraImg& out, const CMvrImg& src) {
  const tag_IMAGEDESC& d = src.GetDesc();
  if (int rc = out.CreateTypedEx(d.width, d.height, d.bitsPerSample, d.colourType)) return rc;
  // The shorter stride bounds the copy, so padding bytes are copied too and neither row is
  // overrun.
  const size_t bytes = static_cast<size_t>(std::min(d.stride, out.GetDesc().stride));
  for (int y = 0; y < d.height; ++y) std::memcpy(out.RowPtr(y), SourceRow(src, y), bytes);
  return 0;
}

}  // namespace

int CMovraImg::FromDib(const CMvrImg& source) {
  if (!source.HasImage()) return -1;
  const tag_IMAGEDESC& d = source.GetDesc();
  // Gray, RGB and colour type 5 rows are taken as held; other colour types have their own import
  // or are refused.
  const bool rowsAsHeld = d.colourType == 0 || d.colourType == 3 || d.colourType == 5;
  // The import builds a separate result, so this image is left untouched when it fails.
  CMovraImg result;
  int rc = -1;
  switch (d.bitsPerSample) {
    case 1:
    case 4:
      rc = ImportPacked(result, source, d.bitsPerSample);
      break;
    case 8:
      if (d.colourType == 1) rc = ImportPalette8(result, source);
      else if (d.colourType == 7) rc = Import32(result, source);
      else if (rowsAsHeld) rc = ImportRows(result, source);
      break;
    case 16:
      if (rowsAsHeld) rc = ImportRows(result, source);
      else if (d.colourType == 1 || d.colourType == 7) rc = -998;
      break;
    case 5:  // a 16-bit-per-pixel DIB
      rc = -998;
      break;
    default:
      break;
  }
  if (rc != 0) return rc;
  TakeFrom(result);
  // The type chosen by the import, e.g. 1 for a two-level source, is carried over with the rows.
  m_nType = result.m_nType;
  return 0;
}
