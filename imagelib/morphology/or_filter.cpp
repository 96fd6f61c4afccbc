// MORPH_ORFilter: the template filter over the inside of the image, run by
// the specialised row loops when they apply, else by the engine's
// neighbourhood driver with MORPH_ProcOrFilter.
#include "mvmorphology.h"
#include "or_filter_rows.h"
#include "or_filter_rule.h"

int32_t MORPH_ORFilter(const tag_IMAGEDESC* desc, void* dst, void* src, const double* templates, int32_t count,
                       int32_t hit) {
  if (desc == nullptr || dst == nullptr || src == nullptr || (templates == nullptr && count > 0)) return -1;
  OrFilterWork work{count, 9, static_cast<uint8_t>(hit)};
  if (!mvmorph::UseGenericDriver() &&
      mvmorph::RunOrFilterRows(*desc, static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(src), templates, work))
    return 0;

  // No post-processing: every flag is 0, so the driver makes one pass.
  RasterContext ctx{};
  ctx.op = &work;
  FilterKernel kernel{};
  kernel.coef = const_cast<double*>(templates);
  kernel.kw = 3;
  kernel.kh = 3;
  RasterProcs procs{};
  procs.proc = MORPH_ProcOrFilter;
  procs.prepLine = RASTER_PrepLineFilter;
  procs.postLine = RASTER_PostLineFilter;
  procs.prepFilter = RASTER_PrepFilter;
  procs.postFilter = RASTER_PostFilter;
  return RASTER_Filter(&ctx, desc, dst, src, &kernel, &procs);
}
