// EDGE_Filter: picks the operator and the procedure and runs the
// neighbourhood driver.
#include <cstring>

#include "edge_kernel.h"
#include "mvedge.h"

int32_t EDGE_Filter(const tag_IMAGEDESC* desc, void* dst, void* src, uint32_t type, int32_t combine,
                    const tag_POSTPROC* post) {
  if (type > 6) return -1;
  if (type >= 4) return -4;
  if (desc == nullptr || dst == nullptr || src == nullptr || post == nullptr) return -1;
  const int32_t bits = desc->bitsPerSample;
  const bool depthOk = bits == 8 || bits == 16;
  if (!depthOk) return type == EDGE_TYPE_ROBERTS ? -4 : -1;

  RasterContext ctx{};
  std::memcpy(&ctx.post, post, sizeof ctx.post);
  FilterKernel kernel{};
  kernel.kw = 3;
  kernel.kh = 3;
  RasterProcs procs{};
  procs.prepLine = RASTER_PrepLineFilter;
  procs.postLine = RASTER_PostLineFilter;
  procs.prepFilter = RASTER_PrepFilter;
  procs.postFilter = RASTER_PostFilter;

  // The driver reads the coefficients through a non-const pointer; it never writes them.
  static const double* const kTables[3] = {mvedge::kRoberts, mvedge::kPrewitt, mvedge::kSobel};
  EdgeWork work{};
  if (type == EDGE_TYPE_LAPLACIAN) {
    kernel.coef = const_cast<double*>(mvedge::kLaplacian);
    work = {1, 9};
    procs.proc = bits == 8 ? RASTER_Filter8Proc : RASTER_Filter16Proc;
  } else {
    kernel.coef = const_cast<double*>(kTables[type]);
    work = {2, 9};
    if (bits == 8) {
      procs.proc = combine != 0 ? EDGE_RssPlus8Proc : EDGE_AbsPlus8Proc;
    } else {
      procs.proc = combine != 0 ? EDGE_RssPlus16Proc : EDGE_AbsPlus16Proc;
    }
  }
  ctx.op = &work;
  return RASTER_Filter(&ctx, desc, dst, src, &kernel, &procs);
}
