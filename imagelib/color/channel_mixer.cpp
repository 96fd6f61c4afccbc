// Channel mixer: every output channel a weighted sum of the input channels
// plus a constant, post-processed.
#include "row_scan.h"

namespace mvcolor {
namespace {

// Memory position of channel k in a pixel of C samples (B, G, R / Y, M, C, K).
template <int C>
constexpr int PositionOf(int k) {
  // With one sample the only position is 0; otherwise channels 0 to 2 are stored in reverse and
  // channel 3 stays put. For example, with C = 3, k = 0 maps to byte position 2 and k = 2 maps to
  // 0.
  return C == 1 ? 0 : (k < 3 ? 2 - k : 3);
}

// One pixel: In input and Out output samples of type T. The range is that of
// the post-processed outputs. `post` is the engine's exported chain for the
// procedures and its inline copy for the row loops: the same arithmetic.
template <class T, int In, int Out, class Post>
inline PixelRange MixPixel(RasterContext& ctx, const MixerTable& t, const uint8_t* src, uint8_t* dst, Post post) {
  // The inputs are gathered in channel order, so column j of the weight table always multiplies
  // the same channel, whatever the memory layout.
  double in[In];
  for (int j = 0; j < In; ++j) in[j] = LoadSample<T>(src + PositionOf<In>(j) * sizeof(T));
  PixelRange range{};
  for (int k = 0; k < Out; ++k) {
    // Only the first In weights of row k are used; the remaining columns of the table are ignored
    // for narrower inputs.
    double v = t.w[k][0] * in[0];
    for (int j = 1; j < In; ++j) v += t.w[k][j] * in[j];
    // The constant is added before post-processing, so it is also subject to whatever the chain
    // does to the sum.
    v = post(ctx, v + t.c[k]);
    StoreSample<T>(dst + PositionOf<Out>(k) * sizeof(T), StoreValue<T>(v));
    // The first output seeds both ends of the range and later outputs widen it.
    if (k == 0) {
      range.low = range.high = v;
    } else {
      mvraster::Extend(range, v);
    }
  }
  return range;
}

template <class T, int In, int Out>
PixelRange* MixProc(PixelRange* out, RasterContext* ctx) {
  *out = MixPixel<T, In, Out>(*ctx, *static_cast<const MixerTable*>(ctx->op), ctx->srcCur, ctx->dstCur,
                              [](RasterContext& c, double v) { return RASTER_PostProcessing(&c, v); });
  // Both cursors step one pixel each, by their own sizes: for 8-bit 3-to-1, src moves 3 bytes and
  // dst moves 1.
  ctx->srcCur += sizeof(T) * In;
  ctx->dstCur += sizeof(T) * Out;
  return out;
}

template <class T, int In, int Out>
void MixImage(RasterContext& ctx, const RowScan& scan) {
  const MixerTable& t = *static_cast<const MixerTable*>(ctx.op);
  // The sample maximum of the depth is passed along: 65535 for 16-bit samples, 255 for 8-bit.
  RunNormalised(ctx, scan, sizeof(T) == 2 ? 65535.0 : 255.0, [&](uint8_t* dst, const uint8_t* src, int32_t width) {
    // The row range starts with low above high, so the first pixel's range replaces both ends.
    PixelRange row{DBL_MAX, -DBL_MAX};
    for (int32_t x = 0; x < width; ++x) {
      // Offsets are computed in size_t, so In * sizeof(T) * x cannot overflow int32_t on wide
      // rows.
      Extend(row, MixPixel<T, In, Out>(ctx, t, src + size_t{In} * sizeof(T) * x, dst + size_t{Out} * sizeof(T) * x,
                                       [](const RasterContext& c, double v) { return RasterPostProcess(c, v); }));
    }
    return row;
  });
}

template <class T, int In>
void MixImage(RasterContext& ctx, const RowScan& scan, int outChannels) {
  switch (outChannels) {
    case 1:
      return MixImage<T, In, 1>(ctx, scan);
    case 3:
      return MixImage<T, In, 3>(ctx, scan);
    default:
      return MixImage<T, In, 4>(ctx, scan);
  }
}

template <class T>
void MixImage(RasterContext& ctx, const RowScan& scan, int inChannels, int outChannels) {
  switch (inChannels) {
    case 1:
      return MixImage<T, 1>(ctx, scan, outChannels);
    case 3:
      return MixImage<T, 3>(ctx, scan, outChannels);
    default:
      return MixImage<T, 4>(ctx, scan, outChannels);
  }
}

}  // namespace
}  // namespace mvcolor

using namespace mvcolor;

#define MV_MIXER_PROC(name, T, In, Out)                                              \
  PixelRange* name(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void*) { \
    return MixProc<T, In, Out>(out, ctx);                                            \
  }
MV_MIXER_PROC(COLOR_ChMixer8To8Proc, uint8_t, 1, 1)
MV_MIXER_PROC(COLOR_ChMixer24To8Proc, uint8_t, 3, 1)
MV_MIXER_PROC(COLOR_ChMixer32To8Proc, uint8_t, 4, 1)
MV_MIXER_PROC(COLOR_ChMixer8To24Proc, uint8_t, 1, 3)
MV_MIXER_PROC(COLOR_ChMixer24To24Proc, uint8_t, 3, 3)
MV_MIXER_PROC(COLOR_ChMixer32To24Proc, uint8_t, 4, 3)
MV_MIXER_PROC(COLOR_ChMixer8To32Proc, uint8_t, 1, 4)
MV_MIXER_PROC(COLOR_ChMixer24To32Proc, uint8_t, 3, 4)
MV_MIXER_PROC(COLOR_ChMixer32To32Proc, uint8_t, 4, 4)
MV_MIXER_PROC(COLOR_ChMixer16To16Proc, uint16_t, 1, 1)
MV_MIXER_PROC(COLOR_ChMixer48To16Proc, uint16_t, 3, 1)
MV_MIXER_PROC(COLOR_ChMixer64To16Proc, uint16_t, 4, 1)
MV_MIXER_PROC(COLOR_ChMixer16To48Proc, uint16_t, 1, 3)
MV_MIXER_PROC(COLOR_ChMixer48To48Proc, uint16_t, 3, 3)
MV_MIXER_PROC(COLOR_ChMixer64To48Proc, uint16_t, 4, 3)
MV_MIXER_PROC(COLOR_ChMixer16To64Proc, uint16_t, 1, 4)
MV_MIXER_PROC(COLOR_ChMixer48To64Proc, uint16_t, 3, 4)
MV_MIXER_PROC(COLOR_ChMixer64To64Proc, uint16_t, 4, 4)
#undef MV_MIXER_PROC

int32_t COLOR_ChannelMixer(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                           const double* row0, const double* row1, const double* row2, const double* row3,
                           const tag_POSTPROC* post) {
  if (dstDesc == nullptr || dst == nullptr || srcDesc == nullptr || src == nullptr) return -1;
  const uint16_t bits = srcDesc->bitsPerSample;
  if (bits != 8 && bits != 16) return -1;
  const int outChannels = ChannelsOf(dstDesc->colourType);
  if (outChannels == 0) return -1;
  const double* rows[4] = {row0, row1, row2, row3};
  // Only the rows for existing outputs must be present; with 3 outputs, row3 may be null.
  for (int k = 0; k < outChannels; ++k) {
    if (rows[k] == nullptr) return -1;
  }
  const int inChannels = ChannelsOf(srcDesc->colourType);
  if (inChannels == 0) return -1;
  // A destination of another depth would be written past its rows.
  if (dstDesc->bitsPerSample != bits) return -1;

  // Zeroed, so rows for outputs that do not exist keep zero weights and constants.
  MixerTable table{};
  for (int k = 0; k < 4; ++k) {
    if (rows[k] == nullptr) continue;
    // Each row is read as five doubles, four weights and then the constant, even when the input
    // has fewer channels.
    for (int j = 0; j < 4; ++j) table.w[k][j] = rows[k][j];
    table.c[k] = rows[k][4];
  }
  // The table travels as the context's operation data, and MixProc and MixImage cast it back.
  RasterContext ctx = MakeContext(post, &table);
  const RowScan scan(*dstDesc, dst, *srcDesc, src);
  if (bits == 8) {
    MixImage<uint8_t>(ctx, scan, inChannels, outChannels);
  } else {
    MixImage<uint16_t>(ctx, scan, inChannels, outChannels);
  }
  return 0;
}
