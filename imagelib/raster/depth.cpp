// Depth and tone conversion of an image through four caller tables. The
// entry point runs the table rule row by row; the exported table and depth
// procedures run the same rule one pixel at a time in RASTER_Transe.
#include <cstdint>

#include "mvraster.h"
#include "mvraster_kernels.h"
#include "parallel_rows.h"

namespace {

struct Rows {
  const uint8_t* src;
  uint8_t* dst;
  int64_t srcStride;
  int64_t dstStride;
  int32_t width;
  int32_t height;
  int parts;
};

template <class In, class Out, int C>
void MapImage(const Rows& rows, const void* const set[4]) {
  const void* bySample[C];
  mvraster::TablesBySample<C>(set, bySample);
  mvraster::RunParts(rows.parts, rows.height, [&](int64_t first, int64_t last, int) {
    for (int64_t y = first; y < last; ++y)
      mvraster::MapRow<In, Out, C>(rows.src + y * rows.srcStride, rows.dst + y * rows.dstStride,
                                   static_cast<size_t>(rows.width), bySample);
  });
}

using Mapper = void (*)(const Rows&, const void* const[4]);

template <class In, class Out>
Mapper ForChannels(int channels) {
  switch (channels) {
    case 1: return MapImage<In, Out, 1>;
    case 3: return MapImage<In, Out, 3>;
    case 4: return MapImage<In, Out, 4>;
    default: return nullptr;
  }
}

// The rows of the procedure table: 8 to 8 and 16 to 16 are look-ups at equal
// depth, the others depth conversions.
Mapper Choose(int srcBits, int dstBits, int channels) {
  if (srcBits == 8 && dstBits == 8) return ForChannels<uint8_t, uint8_t>(channels);
  if (srcBits == 8 && dstBits == 16) return ForChannels<uint8_t, uint16_t>(channels);
  if (srcBits == 16 && dstBits == 8) return ForChannels<uint16_t, uint8_t>(channels);
  if (srcBits == 16 && dstBits == 16) return ForChannels<uint16_t, uint16_t>(channels);
  return nullptr;
}

}  // namespace

int32_t RASTER_Depth(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                     const void* t0, const void* t1, const void* t2, const void* t3, const tag_POSTPROC*) {
  if (dstDesc == nullptr || srcDesc == nullptr || dst == nullptr || src == nullptr) return -1;
  const int channels = srcDesc->channels;
  const Mapper map = Choose(srcDesc->bitsPerSample, dstDesc->bitsPerSample, channels);
  if (map == nullptr) return -1;
  // The destination must hold the source's pixels; the tables the pixels use
  // must be there.
  if (dstDesc->width != srcDesc->width || dstDesc->height != srcDesc->height || dstDesc->channels != channels)
    return -1;
  const void* const set[4] = {t0, t1, t2, t3};
  for (int t = 0; t < (channels == 1 ? 1 : channels); ++t)
    if (set[t] == nullptr) return -1;
  if (srcDesc->width <= 0 || srcDesc->height <= 0) return 0;

  Rows rows{static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), srcDesc->stride, dstDesc->stride,
            srcDesc->width, srcDesc->height, 1};
  const bool apart = rows.srcStride > 0 && rows.dstStride > 0 &&
                     !mvraster::Overlaps(src, rows.srcStride * rows.height, dst, rows.dstStride * rows.height);
  // The post-processing record does not apply to a table conversion, not
  // even normalisation: the tables' integers are stored as they are.
  if (apart) rows.parts = mvraster::PartsFor(rows.height, int64_t{rows.width} * channels);
  map(rows, set);
  return 0;
}
