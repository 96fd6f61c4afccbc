// CMovraImg: the working image. A CMvrImg whose pixels are always 8 or 16
// bits per sample, interleaved, top row first, with its image type (the
// total bits per pixel; 1 for a two-level image held as 8-bit 0 and 255).
#pragma once
#include <cstdint>

#include "mvimage/mvrimg.h"

// Results: 0, -1 bad argument or unsupported kind, -2 no image or wrong
// type, -3 out of memory, -998 a DIB kind that is not imported; the file
// codes pass through.
class MV_CLASS_EXPORT CMovraImg : public CMvrImg {
 public:
  CMovraImg();
  CMovraImg(const CMovraImg& source);
  CMovraImg& operator=(const CMovraImg& source);

  // An 8-bit gray (palette ramp) or 24-bit image from a DIB bit count of 8 or 24.
  int CreateTyped(int width, int height, int bitCount);
  // As CreateTyped, with the rows left for the caller to write whole (see
  // CreateExForOverwrite).
  int CreateTypedForOverwrite(int width, int height, int bitCount);
  // A working image of 8 or 16 bits per sample.
  int CreateTypedEx(int width, int height, int bitsPerSample, int colourType);
  int Free();
  void SetType(int type) { m_nType = type; }
  int GetType() const { return m_nType; }

  // Replaces this image by the import of a DIB or raw-row container; this
  // image is left unchanged when the import fails.
  int FromDib(const CMvrImg& source);
  // Imports a packed DIB block; the caller keeps the block, its lock count
  // unchanged, and frees it.
  int FromDibHandle(HMEMBLOCK block);
  // A bottom-up 1-bit DIB of a two-level image (samples of 128 and up are white).
  int PackTo1Bit(CMvrImg* out) const;

  // format 0 raw, 1 BMP, 2 TIFF.
  int Save(const char* path, int format);
  int Load(const char* path, int format, int width = 0, int height = 0, int bitsPerSample = 8,
           int colourType = 0, int planar = 0, int byteOrder = 0);

  // Every fourth pixel of every fourth row of an 8- or 24-bit image.
  int MakeQuarter(CMovraImg* out) const;
  // Display conversions through 8-bit tables (see movrachildimg.h).
  int Gray16To8(CMovraImg* out, const uint8_t* table) const;
  int Rgb48To24(CMovraImg* out, const uint8_t* t0, const uint8_t* t1, const uint8_t* t2) const;
  int CmykToRgb(CMovraImg* out, const uint8_t* ucr, const uint8_t* ibg, int method) const;
  int Cmyk64ToRgb(CMovraImg* out, const uint8_t* t0, const uint8_t* t1, const uint8_t* t2,
                  const uint8_t* t3, const uint8_t* ucr, const uint8_t* ibg, int method) const;

  int FlipVertical();
  // Mirror-pads n pixels on every side (the edge pixel repeated).
  int PadBorder(int n);
  // Removes n pixels on every side.
  int CropBorder(int n);

 protected:
  int CreateTypedDib(int width, int height, int bitCount, bool zeroRows);
  // A BMP whose rows a working image holds as they are (24-bit, gray 8-bit)
  // read straight into place; kBmpOtherKind when the file is of another kind.
  static constexpr int kBmpOtherKind = 1;
  int LoadBmpRows(const char* path);
  // The same for TIFF files of 8- and 16-bit gray, RGB and CMYK.
  static constexpr int kTiffOtherKind = 1;
  int LoadTiffRows(const char* path);

  int32_t m_nType;

 public:
  int32_t* const pImageType;
};
