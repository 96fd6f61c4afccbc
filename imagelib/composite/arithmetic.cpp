// Image arithmetic: every sample of the source combined with the sample at
// the same place of the operand, post-processed, stored in the destination.
#include <algorithm>

#include "arith_rows.h"
#include "mvcomposite.h"
#include "row_scan.h"

namespace {

// The procedures by operation, then gray, RGB, CMYK at 8 bits and at 16 bits.
const RasterPixelProc kProcs[15][6] = {
    {COMPOSITE_Add8Proc, COMPOSITE_Add24Proc, COMPOSITE_Add32Proc, COMPOSITE_Add16Proc, COMPOSITE_Add48Proc,
     COMPOSITE_Add64Proc},
    {COMPOSITE_Sub8Proc, COMPOSITE_Sub24Proc, COMPOSITE_Sub32Proc, COMPOSITE_Sub16Proc, COMPOSITE_Sub48Proc,
     COMPOSITE_Sub64Proc},
    {COMPOSITE_Multi8Proc, COMPOSITE_Multi24Proc, COMPOSITE_Multi32Proc, COMPOSITE_Multi16Proc, COMPOSITE_Multi48Proc,
     COMPOSITE_Multi64Proc},
    {COMPOSITE_Div8Proc, COMPOSITE_Div24Proc, COMPOSITE_Div32Proc, COMPOSITE_Div16Proc, COMPOSITE_Div48Proc,
     COMPOSITE_Div64Proc},
    {COMPOSITE_Mod8Proc, COMPOSITE_Mod24Proc, COMPOSITE_Mod32Proc, COMPOSITE_Mod16Proc, COMPOSITE_Mod48Proc,
     COMPOSITE_Mod64Proc},
    {COMPOSITE_Max8Proc, COMPOSITE_Max24Proc, COMPOSITE_Max32Proc, COMPOSITE_Max16Proc, COMPOSITE_Max48Proc,
     COMPOSITE_Max64Proc},
    {COMPOSITE_Min8Proc, COMPOSITE_Min24Proc, COMPOSITE_Min32Proc, COMPOSITE_Min16Proc, COMPOSITE_Min48Proc,
     COMPOSITE_Min64Proc},
    {COMPOSITE_And8Proc, COMPOSITE_And24Proc, COMPOSITE_And32Proc, COMPOSITE_And16Proc, COMPOSITE_And48Proc,
     COMPOSITE_And64Proc},
    {COMPOSITE_Or8Proc, COMPOSITE_Or24Proc, COMPOSITE_Or32Proc, COMPOSITE_Or16Proc, COMPOSITE_Or48Proc,
     COMPOSITE_Or64Proc},
    {COMPOSITE_Xor8Proc, COMPOSITE_Xor24Proc, COMPOSITE_Xor32Proc, COMPOSITE_Xor16Proc, COMPOSITE_Xor48Proc,
     COMPOSITE_Xor64Proc},
    {COMPOSITE_SquareSum8Proc, COMPOSITE_SquareSum24Proc, COMPOSITE_SquareSum32Proc, COMPOSITE_SquareSum16Proc, COMPOSITE_SquareSum48Proc,
     COMPOSITE_SquareSum64Proc},
    {COMPOSITE_RSS8Proc, COMPOSITE_RSS24Proc, COMPOSITE_RSS32Proc, COMPOSITE_RSS16Proc, COMPOSITE_RSS48Proc,
     COMPOSITE_RSS64Proc},
    {COMPOSITE_Pow8Proc, COMPOSITE_Pow24Proc, COMPOSITE_Pow32Proc, COMPOSITE_Pow16Proc, COMPOSITE_Pow48Proc,
     COMPOSITE_Pow64Proc},
    {COMPOSITE_Log8Proc, COMPOSITE_Log24Proc, COMPOSITE_Log32Proc, COMPOSITE_Log16Proc, COMPOSITE_Log48Proc,
     COMPOSITE_Log64Proc},
    {COMPOSITE_Atan8Proc, COMPOSITE_Atan24Proc, COMPOSITE_Atan32Proc, COMPOSITE_Atan16Proc, COMPOSITE_Atan48Proc,
     COMPOSITE_Atan64Proc},
};

// Gray, RGB and CMYK: the column of kProcs; -1 for another colour type.
int FormatColumn(const tag_IMAGEDESC& desc) {
  const int layout = desc.colourType == 0 ? 0 : desc.colourType == 3 ? 1 : desc.colourType == 5 ? 2 : -1;
  if (layout < 0 || (desc.bitsPerSample != 8 && desc.bitsPerSample != 16)) return -1;
  return layout + (desc.bitsPerSample == 16 ? 3 : 0);
}

int SamplesOf(int column) { return column % 3 == 0 ? 1 : column % 3 == 1 ? 3 : 4; }

// The operand as far as its own size allows reading it in the destination's
// pixel format: whole pixels within its rows, and no negative size.
SecondOperand OperandOf(const tag_IMAGEDESC& desc, const void* pixels, int64_t dstPixelBytes) {
  SecondOperand operand{};
  const int64_t width = std::max<int64_t>(desc.width, 0);
  const int64_t height = std::max<int64_t>(desc.height, 0);
  int64_t rowBytes = width * desc.channels * desc.bitsPerSample / 8;
  if (height > 1) rowBytes = std::min<int64_t>(rowBytes, std::max<int32_t>(desc.stride, 0));
  operand.width = static_cast<int32_t>(std::min(width, rowBytes / dstPixelBytes));
  operand.height = static_cast<int32_t>(height);
  operand.stride = desc.stride;
  operand.first = static_cast<const uint8_t*>(pixels);
  return operand;
}

bool AnyPostProcessing(const tag_POSTPROC& p) {
  return p.DoABSPrep != 0 || p.DoABSPost != 0 || p.DoLinear != 0 || p.DoClip != 0 || p.DoNormal != 0;
}

}  // namespace

int32_t COMPOSITE_Arithmetic(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                             const tag_IMAGEDESC* operandDesc, void* operandBits, int32_t operation,
                             const tag_POSTPROC* post) {
  if (static_cast<uint32_t>(operation) > 14) return -1;
  const int column = FormatColumn(*dstDesc);
  if (column < 0) return -1;
  const int samples = SamplesOf(column);
  const int sampleBytes = dstDesc->bitsPerSample / 8;

  RasterContext ctx{};
  ctx.post = *post;
  DstGeometry geometry{};
  SecondOperand operand = OperandOf(*operandDesc, operandBits, samples * sampleBytes);
  ctx.op = &operand;
  RasterProcs procs{};
  procs.proc = kProcs[operation][column];
  procs.prepLine = COMPOSITE_PrepLineArithmetic;
  procs.postLine = COMPOSITE_PostLineArithmetic;
  procs.prep = RASTER_Prep;
  procs.post = RASTER_Post;
  // Normalisation needs the engine's pre-pass over the procedures.
  if (ctx.post.DoNormal != 0) return RASTER_Transe(&ctx, dstDesc, dst, srcDesc, src, &geometry, &procs);

  const mvcomposite::ArithRow row =
      mvcomposite::ArithRowFor(operation, dstDesc->bitsPerSample, AnyPostProcessing(ctx.post));
  return mvgeometry::ScanByRows(
      &ctx, dstDesc, dst, srcDesc, src, &geometry, procs, [&](RasterContext* c, uint32_t y, int32_t x0, int32_t x1) {
        const int32_t insideEnd = y < static_cast<uint32_t>(operand.height) ? std::min(x1, operand.width) : x0;
        const size_t nInside = static_cast<size_t>(std::max(insideEnd - x0, 0)) * samples;
        const size_t nOutside = static_cast<size_t>(x1 - x0) * samples - nInside;
        row(*c, c->srcCur, operand.cur, c->dstCur, nInside, nOutside);
      });
}
