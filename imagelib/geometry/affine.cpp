// The affine transformation: every destination pixel takes its value from
// the source position that the inverse map assigns to it.
#include <algorithm>
#include <cmath>

#include "affine_rows.h"
#include "pixel_format.h"
#include "row_scan.h"

namespace {

bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The exported procedure of a sampling and layout, for the procs table.
RasterPixelProc ProcFor(int32_t interpolation, int bitsPerSample, int channels) {
  static const RasterPixelProc kProcs[2][2][3] = {
      {{GEOMETRY_AffineNearest8Proc, GEOMETRY_AffineNearest24Proc, GEOMETRY_AffineNearest32Proc},
       {GEOMETRY_AffineNearest16Proc, GEOMETRY_AffineNearest48Proc, GEOMETRY_AffineNearest64Proc}},
      {{GEOMETRY_AffineBiLinear8Proc, GEOMETRY_AffineBiLinear24Proc, GEOMETRY_AffineBiLinear32Proc},
       {GEOMETRY_AffineBiLinear16Proc, GEOMETRY_AffineBiLinear48Proc, GEOMETRY_AffineBiLinear64Proc}}};
  return kProcs[interpolation][bitsPerSample == 16][channels == 1 ? 0 : channels - 2];
}

}  // namespace

int32_t GEOMETRY_AffineTransformation(const tag_IMAGEDESC* dstDesc, void* dst, const tag_IMAGEDESC* srcDesc,
                                      void* src, double a, double b, double c, double d, double OrgX,
                                      double OrgY, double OffsetX, double OffsetY, int32_t interpolation) {
  const double D = a * d - b * c;
  if (D == 0) return -1;
  AffineWork work{};
  work.src = static_cast<const uint8_t*>(src);
  work.m00 = d / D;
  work.m01 = -b / D;
  work.m10 = -c / D;
  work.m11 = a / D;
  // A matrix that is not finite, or whose inverse is not, maps nowhere.
  if (!AllFinite({a, b, c, d, D, work.m00, work.m01, work.m10, work.m11})) return -1;
  work.OrgX = OrgX;
  work.OrgY = OrgY;
  work.OffsetX = OffsetX;
  work.OffsetY = OffsetY;
  if (interpolation != 0 && interpolation != 1) return -1;
  const int bits = srcDesc->bitsPerSample;
  if (bits != 8 && bits != 16) return -1;
  const int channels = mvgeometry::ChannelsOf(srcDesc->colourType);
  if (channels == 0) return -1;

  if (interpolation == 1) {
    // The caller filled the destination with the blank level; a destination
    // without pixels has no first sample to read.
    uint16_t blank = 0;
    const auto* first = static_cast<const uint8_t*>(dst);
    if (first != nullptr && dstDesc->width > 0 && dstDesc->height > 0)
      blank = bits == 8 ? *first : mvraster::LoadSample<uint16_t>(first);
    for (int i = 0; i < 4; ++i) {
      if (bits == 8)
        work.blank8[i] = static_cast<uint8_t>(blank);
      else
        work.blank16[i] = blank;
    }
  }
  const mvgeometry::AffineSource source{work.src, std::max(srcDesc->width, 0), std::max(srcDesc->height, 0),
                                        srcDesc->stride};
  const mvgeometry::AffineRows rows = interpolation == 0 ? mvgeometry::NearestRowsFor(source, bits, channels)
                                                         : mvgeometry::BilinearRowsFor(source, bits, channels);

  RasterContext ctx{};
  ctx.op = &work;
  DstGeometry geometry{};
  RasterProcs procs{};
  procs.proc = ProcFor(interpolation, bits, channels);
  procs.prepLine = RASTER_PrepLine;
  procs.postLine = RASTER_PostLine;
  procs.prep = GEOMETRY_AffinePrep;
  procs.post = RASTER_Post;
  // Rows are gathered into tall bands, each row with its plan, and a band is
  // computed in narrow blocks, top to bottom: along a block's rows the
  // source lines move little, so they stay in the first-level cache, and
  // within a row the block crosses about 16 source rows (whose lines, a
  // power-of-two stride apart, compete for the same cache sets).
  constexpr int kBandRows = 256;
  const double rowsPerPixel = std::fabs(work.m10);
  // Whole groups of 16 pixels, so that the lanes of the fast loops fill.
  const int32_t blockWidth =
      rowsPerPixel * 256 <= 16 ? 256 : std::max(16, static_cast<int32_t>(16 / rowsPerPixel) / 16 * 16);
  const size_t pixelBytes = static_cast<size_t>(channels) * bits / 8;
  struct BandRow {
    uint32_t y;
    uint8_t* dst;
    mvgeometry::RowPlan plan;
  } band[kBandRows];
  int count = 0;
  return mvgeometry::ScanByRows(
      &ctx, dstDesc, dst, srcDesc, src, &geometry, procs, [&](RasterContext* c, uint32_t y, int32_t x0, int32_t x1) {
        const mvgeometry::AffineSource from = mvgeometry::SourceOf(*c);
        band[count++] = {y, c->dstCur, rows.plan(work, from, y, x0, x1)};
        if (count < kBandRows && static_cast<int32_t>(y) + 1 < c->y1) return;
        for (int32_t bx = x0; bx < x1; bx += blockWidth) {
          const int32_t bxEnd = x1 - bx < blockWidth ? x1 : bx + blockWidth;
          for (int r = 0; r < count; ++r)
            rows.run(work, from, band[r].plan, band[r].y, bx, bxEnd,
                     band[r].dst + static_cast<size_t>(bx - x0) * pixelBytes);
        }
        count = 0;
      });
}
