// Inversion: every sample, K included, becomes the depth's maximum minus itself.
#include <limits>

#include "byte_rows.h"
#include "row_scan.h"

namespace mvcolor {
namespace {

// For unsigned T, max - v is the bitwise complement: 8-bit 0x30 becomes 0xCF, 16-bit 0 becomes
// 65535. The uint8_t subtraction runs in int, so the cast returns to T.
template <class T>
inline T Invert(T v) {
  return static_cast<T>(std::numeric_limits<T>::max() - v);
}

// Inverts C samples of type T from srcCur to dstCur; *out gets the lowest and highest inverted
// sample, e.g. RGB (10, 200, 0) gives (245, 55, 255), range 55..255.
template <class T, int C>
PixelRange* InverseProc(PixelRange* out, RasterContext* ctx) {
  PixelRange range{};
  for (int s = 0; s < C; ++s) {
    const T v = Invert(LoadSample<T>(ctx->srcCur + s * sizeof(T)));
    StoreSample<T>(ctx->dstCur + s * sizeof(T), v);
    // The first sample seeds the range, so no sentinel is needed.
    if (s == 0) {
      range.low = range.high = v;
    } else {
      mvraster::Extend(range, v);
    }
  }
  ctx->srcCur += sizeof(T) * C;
  ctx->dstCur += sizeof(T) * C;
  *out = range;
  return out;
}

// max - v flips every bit, so inverting each byte inverts 16-bit samples too:
// one byte loop serves every depth.
constexpr auto kInvertByte = [](uint8_t v) { return Invert(v); };

// target_clones builds an AVX2 and a default version and picks one for the running processor.
__attribute__((target_clones("avx2", "default"))) void InvertBytes(uint8_t* dst, const uint8_t* src, size_t count) {
  MapBytes(dst, src, count, kInvertByte);
}

// Built for AVX2 alone; reached only when ShouldStream held, which requires AVX2.
__attribute__((target("avx2"))) void InvertBytesStreaming(uint8_t* dst, const uint8_t* src, size_t count) {
  MapBytesStreaming(dst, src, count, kInvertByte);
}

}  // namespace
}  // namespace mvcolor

using namespace mvcolor;

PixelRange* COLOR_Inverse8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return InverseProc<uint8_t, 1>(out, ctx);
}
PixelRange* COLOR_Inverse24Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return InverseProc<uint8_t, 3>(out, ctx);
}
PixelRange* COLOR_Inverse32Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return InverseProc<uint8_t, 4>(out, ctx);
}
PixelRange* COLOR_Inverse16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return InverseProc<uint16_t, 1>(out, ctx);
}
PixelRange* COLOR_Inverse48Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return InverseProc<uint16_t, 3>(out, ctx);
}
PixelRange* COLOR_Inverse64Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) {
  return InverseProc<uint16_t, 4>(out, ctx);
}

// Returns -1 for a null pointer, a depth other than 8 or 16 bits, or a colour type other than
// gray, RGB or CMYK; 0 otherwise, an empty image included. One descriptor serves both images, so
// they share size and stride.
int32_t COLOR_Inverse(const tag_IMAGEDESC* desc, void* dst, void* src) {
  if (desc == nullptr || dst == nullptr || src == nullptr) return -1;
  const int channels = ChannelsOf(desc->colourType);
  if ((desc->bitsPerSample != 8 && desc->bitsPerSample != 16) || channels == 0) return -1;
  const size_t pixelBytes = static_cast<size_t>(channels) * desc->bitsPerSample / 8;
  const RowScan scan(*desc, dst, *desc, src);
  if (scan.empty()) return 0;
  const size_t rowBytes = static_cast<size_t>(scan.width) * pixelBytes;
  // 2048 by 1024 RGB at 8 bits is 6144 × 1024 bytes, 6 MiB, below kStreamFrom, so it is not
  // streamed.
  const bool stream = ShouldStream(static_cast<int64_t>(rowBytes) * scan.height);
  scan.forEachRow([&](uint8_t* d, const uint8_t* s, int32_t) {
    if (stream) {
      InvertBytesStreaming(d, s, rowBytes);
    } else {
      InvertBytes(d, s, rowBytes);
    }
  });
  // One fence after the last row orders all streamed stores before the return.
  if (stream) EndStreaming();
  return 0;
}
