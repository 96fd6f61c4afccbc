// Image arithmetic: every sample of the source combined with the sample at
// the same place of the operand, post-processed, stored in the destination.
#include <algorithm>

#include "arith_rows.h"
#include "mvcomposite.h"
#include "row_scan.h"

namespace {

// The procedures by operation, then gray, RGB, CMYK at 8 bits and at 16 bits.
#define MV_PROCS(name)                                                                                         \
  {                                                                                                            \
    COMPOSITE_##name##8Proc, COMPOSITE_##name##24Proc, COMPOSITE_##name##32Proc, COMPOSITE_##name##16Proc,     \
        COMPOSITE_##name##48Proc, COMPOSITE_##name##64Proc                                                     \
  }
const RasterPixelProc kProcs[15][6] = {
    MV_PROCS(Add), MV_PROCS(Sub), MV_PROCS(Multi),     MV_PROCS(Div), MV_PROCS(Mod),
    MV_PROCS(Max), MV_PROCS(Min), MV_PROCS(And),       MV_PROCS(Or),  MV_PROCS(Xor),
    MV_PROCS(SquareSum), MV_PROCS(RSS), MV_PROCS(Pow), MV_PROCS(Log), MV_PROCS(Atan)};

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

}  // namespace

int32_t COMPOSITE_Arithmetic(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc, void* src,
                             const tag_IMAGEDESC* operandDesc, void* operandBits, int32_t operation,
                             const tag_POSTPROC* post) {
  if (static_cast<uint32_t>(operation) > 14) return -1;
  const int column = FormatColumn(*dstDesc);
  if (column < 0) return -1;
  const int samplesPerPixel = SamplesOf(column);
  const int sampleBytes = dstDesc->bitsPerSample / 8;

  RasterContext ctx{};
  ctx.post = *post;
  DstGeometry geometry{};
  SecondOperand operand = OperandOf(*operandDesc, operandBits, samplesPerPixel * sampleBytes);
  ctx.op = &operand;
  RasterProcs procs{};
  procs.proc = kProcs[operation][column];
  procs.prepLine = COMPOSITE_PrepLineArithmetic;
  procs.postLine = COMPOSITE_PostLineArithmetic;
  procs.prep = RASTER_Prep;
  procs.post = RASTER_Post;
  // Normalisation needs the engine's pre-pass over the procedures.
  if (ctx.post.DoNormal != 0) return RASTER_Transe(&ctx, dstDesc, dst, srcDesc, src, &geometry, &procs);

  mvcomposite::StoredTable table;
  const int64_t samples =
      static_cast<int64_t>(std::max(dstDesc->width, 0)) * std::max(dstDesc->height, 0) * samplesPerPixel;
  const mvcomposite::ArithRow row = mvcomposite::ArithRowFor(operation, dstDesc->bitsPerSample, ctx, samples, &table);
  // Without the table's memory, the procedures do it pixel by pixel.
  if (row == nullptr) return RASTER_Transe(&ctx, dstDesc, dst, srcDesc, src, &geometry, &procs);
  // Rows that follow one another without a gap in all three images, each
  // wholly inside the operand, form one run.
  const int64_t rowBytes = static_cast<int64_t>(srcDesc->width) * samplesPerPixel * sampleBytes;
  const bool oneRun = srcDesc->stride == rowBytes && dstDesc->stride == rowBytes && operand.stride == rowBytes &&
                      operand.width >= srcDesc->width && operand.height >= srcDesc->height;
  return mvgeometry::ScanByRows(
      &ctx, dstDesc, dst, srcDesc, src, &geometry, procs, [&](RasterContext* c, uint32_t y, int32_t x0, int32_t x1) {
        if (oneRun) {
          if (static_cast<int32_t>(y) == c->y0) {
            const int64_t rows = c->y1 - c->y0;
            row(*c, table.get(), c->srcCur, operand.cur, c->dstCur,
                static_cast<size_t>(rows * (x1 - x0) * samplesPerPixel), 0);
          }
          return;
        }
        const int32_t insideEnd = y < static_cast<uint32_t>(operand.height) ? std::min(x1, operand.width) : x0;
        const size_t nInside = static_cast<size_t>(std::max(insideEnd - x0, 0)) * samplesPerPixel;
        const size_t nOutside = static_cast<size_t>(x1 - x0) * samplesPerPixel - nInside;
        row(*c, table.get(), c->srcCur, operand.cur, c->dstCur, nInside, nOutside);
      });
}
