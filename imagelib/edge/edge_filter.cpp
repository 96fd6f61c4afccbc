// EDGE_Filter: checks the type and depth, sets up the context and kernel as
// the neighbourhood driver expects them and runs the operator's row loops,
// which give the bytes of RASTER_Filter with the per-pixel procedures
// (EDGE_AbsPlus/RssPlus for the gradient pairs, RASTER_Filter8/16Proc for
// the Laplacian).
#include <cstring>

#include "edge_kernel.h"
#include "edge_rows.h"
#include "mvedge.h"

int32_t EDGE_Filter(const tag_IMAGEDESC* desc, void* dst, void* src, uint32_t type, int32_t combine,
                    const tag_POSTPROC* post) {
  if (type > 6) return -1;
  if (type >= 4) return -4;
  if (desc == nullptr || dst == nullptr || src == nullptr || post == nullptr) return -1;
  const uint16_t bits = desc->bitsPerSample;
  if (bits != 8 && bits != 16) return type == EDGE_TYPE_ROBERTS ? -4 : -1;

  RasterContext ctx{};
  std::memcpy(&ctx.post, post, sizeof ctx.post);
  // The driver reads the coefficients through a non-const pointer; nothing writes them.
  static const double* const kTables[4] = {mvedge::kRoberts, mvedge::kPrewitt, mvedge::kSobel,
                                           mvedge::kLaplacian};
  FilterKernel kernel{};
  kernel.kw = 3;
  kernel.kh = 3;
  kernel.coef = const_cast<double*>(kTables[type]);
  EdgeWork work{type == EDGE_TYPE_LAPLACIAN ? 1 : 2, 9};
  ctx.op = &work;
  return mvedge::RunEdgeRows(&ctx, desc, dst, src, &kernel, type, type != EDGE_TYPE_LAPLACIAN && combine != 0);
}
