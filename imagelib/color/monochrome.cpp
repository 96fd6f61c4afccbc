// Binarisation of 8-bit gray images: a sample inside a range of levels
// becomes one value, any other sample the other.
#include <algorithm>
#include <climits>

#include "byte_rows.h"
#include "row_scan.h"

namespace mvcolor {
namespace {

// The rule of every type: lower <= v <= upper gives inside, else outside.
// The procedures compare signed 32-bit levels; the row loop the same range
// narrowed to bytes.
template <class V, class Out>
inline Out Binarise(V v, V lower, V upper, Out inside, Out outside) {
  return (v >= lower && v <= upper) ? inside : outside;
}

inline PixelRange* MonoProc(PixelRange* out, RasterContext* ctx, int32_t lower, int32_t upper) {
  const auto& levels = *static_cast<const MonoLevels*>(ctx->op);
  const double v = Binarise<int32_t, double>(*ctx->srcCur, lower, upper, levels.inside, levels.outside);
  *ctx->dstCur = RasterStore8(v);
  ctx->srcCur += 1;
  ctx->dstCur += 1;
  out->low = out->high = v;
  return out;
}

// The levels [lower, upper] (signed, possibly outside 0..255) narrowed to
// the bytes they take in; a range that takes in none becomes [1, 0].
struct ByteRange {
  uint8_t lower, upper, inside, outside;
};

ByteRange NarrowToBytes(int32_t lower, int32_t upper, const MonoLevels& levels) {
  const int32_t lo = std::max(lower, 0);
  const int32_t hi = std::min(upper, 255);
  const bool any = lo <= hi;
  return {static_cast<uint8_t>(any ? lo : 1), static_cast<uint8_t>(any ? hi : 0), RasterStore8(levels.inside),
          RasterStore8(levels.outside)};
}

__attribute__((target_clones("avx2", "default"))) void BinariseRow(ByteRange r, uint8_t* dst, const uint8_t* src,
                                                                   int32_t width) {
  MapBytes(dst, src, static_cast<size_t>(width),
           [r](uint8_t v) { return Binarise(v, r.lower, r.upper, r.inside, r.outside); });
}

__attribute__((target("avx2"))) void BinariseRowStreaming(ByteRange r, uint8_t* dst, const uint8_t* src,
                                                          int32_t width) {
  MapBytesStreaming(dst, src, static_cast<size_t>(width),
                    [r](uint8_t v) { return Binarise(v, r.lower, r.upper, r.inside, r.outside); });
}

}  // namespace
}  // namespace mvcolor

using namespace mvcolor;

PixelRange* COLOR_GreaterMonoChro8To1Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return MonoProc(out, ctx, static_cast<const MonoLevels*>(ctx->op)->lower, INT32_MAX);
}
PixelRange* COLOR_EqualMonoChro8To1Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  const int32_t level = static_cast<const MonoLevels*>(ctx->op)->lower;
  return MonoProc(out, ctx, level, level);
}
PixelRange* COLOR_WindowMonoChro8To1Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  const auto* levels = static_cast<const MonoLevels*>(ctx->op);
  return MonoProc(out, ctx, levels->lower, levels->upper);
}

int32_t COLOR_MonoChrome(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                         uint32_t type, int32_t level1, int32_t level2, const tag_POSTPROC* post) {
  if (dstDesc == nullptr || dst == nullptr || srcDesc == nullptr || src == nullptr) return -1;
  // The procedures take one byte per pixel: pixels narrower than a byte
  // would be read and written past the rows.
  if (srcDesc->bitsPerSample < 8 || dstDesc->bitsPerSample < 8) return -1;

  MonoLevels levels{level1, level2, 255.0, 0.0};
  int32_t lower = level1;
  int32_t upper = INT32_MAX;  // the "greater" test
  switch (type) {
    case 1:
    case 4:
      upper = level1;
      break;
    case 2:
    case 5:
      levels.lower = std::min(level1, level2);
      levels.upper = std::max(level1, level2);
      lower = levels.lower;
      upper = levels.upper;
      break;
    default:
      break;
  }
  if (type >= 3 && type <= 5) std::swap(levels.inside, levels.outside);

  const RasterContext ctx = MakeContext(post, &levels);
  const RowScan scan(*dstDesc, dst, *srcDesc, src);
  const ByteRange bytes = NarrowToBytes(lower, upper, levels);
  const bool stream = !scan.empty() && ShouldStream(int64_t{scan.width} * scan.height);
  RunUnnormalised(ctx, scan, [&](uint8_t* d, const uint8_t* s, int32_t w) {
    if (stream) {
      BinariseRowStreaming(bytes, d, s, w);
    } else {
      BinariseRow(bytes, d, s, w);
    }
  });
  if (stream) EndStreaming();
  return 0;
}
