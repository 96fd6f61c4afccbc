// Builders of image descriptors and of the DIB header of a working image.
#include <cstring>

#include "image_sizes.h"
#include "mvimage/mvimage.h"

namespace {

// Stores a derived size, or 0 when it does not fit 0..INT32_MAX.
class SizeStore {
 public:
  // A value outside 0..INT32_MAX stores 0 and marks the whole build failed, but the following
  // fields are still filled.
  void Put(int32_t& field, int64_t value) {
    if (value < 0 || value > mvimage::kMaxImageBytes) {
      field = 0;
      failed_ = true;
    } else {
      field = static_cast<int32_t>(value);
    }
  }
  int32_t Result() const { return failed_ ? -1 : 0; }

 private:
  bool failed_ = false;
};

// Fills everything but the three fields that differ between the builders
// (byteOrder, reserved1, bottomUp).
int32_t FillDesc(tag_IMAGEDESC* d, int32_t width, int32_t height, int32_t bitsPerSample,
                 int32_t colourType, int32_t alignment, int32_t planar) {
  // Every field is zeroed first, so fields no builder sets, and the three left to the callers,
  // start at 0.
  std::memset(d, 0, sizeof *d);
  SizeStore sizes;
  d->width = width;
  d->height = height;
  d->bitsPerSample = static_cast<uint16_t>(bitsPerSample);
  d->colourType = static_cast<uint16_t>(colourType);
  d->alignment = static_cast<uint16_t>(alignment);
  d->planar = static_cast<uint16_t>(planar);
  d->channels = static_cast<uint16_t>(CalcChannels(colourType));
  const int64_t stride = mvimage::LineBytes64(width, bitsPerSample, colourType, alignment, planar);
  sizes.Put(d->stride, stride);
  sizes.Put(d->pixelCount, static_cast<int64_t>(width) * height);
  // Uses the stored stride, so a stride that did not fit also makes the plane and total 0.
  const int64_t plane = static_cast<int64_t>(height) * d->stride;
  sizes.Put(d->planeSize, plane);
  // Planar images hold one plane per channel. Example: width 100, height 100, 8-bit RGB, alignment
  // 4. Interleaved, the stride is 4 × ((2400 + 31) / 32) = 300 and the plane and total are 30000.
  // Planar, the stride is 100, the plane 10000 and the total 30000.
  sizes.Put(d->totalSize, planar ? plane * d->channels : plane);
  d->paletteEntries = CalcPaletteEntries(bitsPerSample, colourType);
  d->bitsPerSample2 = d->bitsPerSample;
  return sizes.Result();
}

}  // namespace

int32_t MakeImageDesc(tag_IMAGEDESC* desc, int32_t width, int32_t height, int32_t bitsPerSample,
                      int32_t colourType, int32_t alignment, int32_t planar, int32_t byteOrder,
                      int32_t reserved, int32_t bottomUp) {
  if (desc == nullptr) return -1;
  const int32_t rc = FillDesc(desc, width, height, bitsPerSample, colourType, alignment, planar);
  desc->byteOrder = static_cast<uint16_t>(byteOrder);
  desc->reserved1 = static_cast<uint16_t>(reserved);
  desc->bottomUp = static_cast<uint16_t>(bottomUp);
  return rc;
}

// DIB bit counts map to bits per sample and a colour type. Other counts leave both 0, which gives
// a zero stride. Rows are 4-byte aligned and bottom-up, as in a DIB.
int32_t MakeImageDescFromDib(tag_IMAGEDESC* desc, int32_t biWidth, int32_t biHeight,
                             int32_t biBitCount) {
  if (desc == nullptr) return -1;
  int32_t bits = 0;
  int32_t colour = 0;
  switch (biBitCount) {
    case 1: bits = 1; colour = 1; break;
    case 4: bits = 4; colour = 1; break;
    case 8: bits = 8; colour = 1; break;
    // 16-bit DIBs are taken as 5 bits per sample across three channels.
    case 16: bits = 5; colour = 3; break;
    case 24: bits = 8; colour = 3; break;
    case 32: bits = 8; colour = 7; break;
    default: break;
  }
  const int32_t rc = FillDesc(desc, biWidth, biHeight, bits, colour, 4, 0);
  desc->bottomUp = 1;
  return rc;
}

int32_t MakeImageDescFromTiff(tag_IMAGEDESC* desc, int32_t width, int32_t height,
                              int32_t samplesPerPixel, int32_t bitsPerPixel, int32_t photometric) {
  if (desc == nullptr) return -1;
  int32_t bits = 0;
  // bitsPerPixel is the width of the whole pixel and is divided among the samples. Combinations
  // not listed give 0 bits.
  if (samplesPerPixel == 1) {
    if (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16)
      bits = bitsPerPixel;
  } else if (samplesPerPixel == 3) {
    bits = bitsPerPixel == 24 ? 8 : bitsPerPixel == 48 ? 16 : 0;
  } else if (samplesPerPixel == 4) {
    bits = bitsPerPixel == 32 ? 8 : bitsPerPixel == 64 ? 16 : 0;
  }
  int32_t colour = 0;
  switch (bitsPerPixel) {
    // Photometric 3 marks a palette image. Other 1-, 4- and 8-bit images are gray, and so are
    // 16-bit ones, which this switch leaves at 0.
    case 1: case 4: case 8: colour = photometric == 3 ? 1 : 0; break;
    case 24: case 48: colour = 3; break;
    case 32: case 64: colour = 5; break;
    default: break;
  }
  // Rows are 4-byte aligned only for photometric -1; otherwise they are byte-aligned.
  const int32_t rc = FillDesc(desc, width, height, bits, colour, photometric == -1 ? 4 : 1, 0);
  desc->bottomUp = 1;
  return rc;
}

int32_t MakeDibHeader(BITMAPINFOHEADER* header, int32_t width, int32_t height,
                      int32_t bitsPerSample, int32_t colourType, int32_t planar) {
  if (header == nullptr) return -1;
  std::memset(header, 0, sizeof *header);
  bool fits = true;
  // An out-of-range value stores 0 and makes the result -1.
  auto fit32 = [&fits](int64_t v) {
    if (v < INT32_MIN || v > mvimage::kMaxImageBytes) {
      fits = false;
      return int32_t{0};
    }
    return static_cast<int32_t>(v);
  };
  header->biSize = 40;
  // 16-bit samples are described as twice as many 8-bit ones: width 100 becomes biWidth 200 with a
  // bit count of 8.
  header->biWidth = fit32(bitsPerSample == 16 ? 2 * static_cast<int64_t>(width) : width);
  // Planar images stack their planes: height 50 with three channels gives biHeight 150.
  header->biHeight =
      fit32(planar ? static_cast<int64_t>(height) * CalcChannels(colourType) : height);
  header->biPlanes = 1;
  uint16_t bitCount = 0;
  const bool grayOrPalette = colourType == 0 || colourType == 1;
  if (bitsPerSample == 1 && grayOrPalette) {
    bitCount = 1;
  } else if (bitsPerSample == 4 && grayOrPalette) {
    bitCount = 4;
  } else if (bitsPerSample == 5 && colourType == 3) {
    bitCount = 16;
  } else if (bitsPerSample == 8 || bitsPerSample == 16) {
    if (grayOrPalette) bitCount = 8;
    else if (colourType == 3 || colourType == 4) bitCount = 24;
    else if (colourType >= 5 && colourType <= 7) bitCount = 32;
  }
  header->biBitCount = bitCount;
  header->biCompression = BI_RGB;
  const int64_t image = mvimage::DibStride(header->biWidth, bitCount) * header->biHeight;
  if (image < 0 || image > mvimage::kMaxImageBytes) {
    fits = false;
  } else {
    header->biSizeImage = static_cast<uint32_t>(image);
  }
  return fits ? 0 : -1;
}
