// Gray-scale conversion of RGB and CMYK images.
#include "grayscale_kernel.h"

namespace mvcolor {
namespace {

template <class T, int C>
PixelRange* GrayProc(PixelRange* out, RasterContext* ctx) {
  // RgbOf first turns a CMYK pixel into RGB; the gray value stays a double until it is stored.
  const double v = GrayOf(RgbOf<T, C>(ctx->srcCur));
  StoreSample<T>(ctx->dstCur, StoreValue<T>(v));
  ctx->srcCur += sizeof(T) * C;
  ctx->dstCur += sizeof(T);
  // One output sample, so the range is that single value.
  out->low = out->high = v;
  return out;
}

template <int C>
void Gray8Row(uint8_t* dst, const uint8_t* src, int32_t width, bool stream) {
  // Only 3-sample rows have a vector path. It returns the pixels it did, possibly 0, and the
  // scalar loop finishes the row from there.
  int32_t x = C == 3 ? Gray8RowsAvx2(dst, src, width, stream) : 0;
  for (; x < width; ++x) dst[x] = Gray8(RgbOf<uint8_t, C>(src + size_t{C} * x));
}

template <int C>
void Gray16Row(uint8_t* dst, const uint8_t* src, int32_t width) {
  // 16-bit rows have no vector path; offsets are in size_t so that wide rows cannot overflow.
  for (int32_t x = 0; x < width; ++x) {
    StoreSample<uint16_t>(dst + size_t{2} * x,
                          StoreValue<uint16_t>(GrayOf(RgbOf<uint16_t, C>(src + size_t{2} * C * x))));
  }
}

}  // namespace
}  // namespace mvcolor

using namespace mvcolor;

PixelRange* COLOR_GrayScale24To8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return GrayProc<uint8_t, 3>(out, ctx);
}
PixelRange* COLOR_GrayScale32To8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return GrayProc<uint8_t, 4>(out, ctx);
}
PixelRange* COLOR_GrayScale48To16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return GrayProc<uint16_t, 3>(out, ctx);
}
PixelRange* COLOR_GrayScale64To16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return GrayProc<uint16_t, 4>(out, ctx);
}

int32_t COLOR_GrayScale(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                        const tag_POSTPROC* post) {
  if (dstDesc == nullptr || dst == nullptr || srcDesc == nullptr || src == nullptr) return -1;
  const uint16_t bits = srcDesc->bitsPerSample;
  // Only colour types 3 and 5 are accepted; 5 is read as four-sample CMYK.
  if ((bits != 8 && bits != 16) || (srcDesc->colourType != 3 && srcDesc->colourType != 5)) return -1;
  // A destination of another depth would be written past its rows.
  if (dstDesc->bitsPerSample != bits) return -1;
  const RasterContext ctx = MakeContext(post, nullptr);
  const RowScan scan(*dstDesc, dst, *srcDesc, src);
  const bool cmyk = srcDesc->colourType == 5;
  if (bits == 8) {
    // Streaming is chosen once for the whole image, only for 8-bit RGB, and only for non-empty
    // scans that ShouldStream accepts.
    const bool stream = !cmyk && !scan.empty() && ShouldStream(int64_t{scan.width} * scan.height);
    RunUnnormalised(ctx, scan, [&](uint8_t* d, const uint8_t* s, int32_t w) {
      if (cmyk) {
        Gray8Row<4>(d, s, w, false);
      } else {
        Gray8Row<3>(d, s, w, stream);
      }
    });
    // Called after all rows are written, as MapBytesStreaming requires.
    if (stream) EndStreaming();
  } else {
    // The row function is chosen once here instead of per row.
    RunUnnormalised(ctx, scan, cmyk ? Gray16Row<4> : Gray16Row<3>);
  }
  return 0;
}
