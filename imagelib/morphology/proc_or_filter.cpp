// MORPH_ProcOrFilter: one pixel of the template filter, read through the
// kernel's three row cursors.
#include "mvmorphology.h"
#include "or_filter_rule.h"

PixelRange* MORPH_ProcOrFilter(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  const auto* work = static_cast<const OrFilterWork*>(ctx->op);
  uint8_t** cursor = kernel->rowCursor;
  const uint8_t* const rows[3] = {cursor[0], cursor[1], cursor[2]};
  const uint8_t result = mvmorph::OrFilterRule(kernel->coef, work->count, work->coefPerTemplate, work->hit, rows);
  for (int i = 0; i < 3; ++i) ++cursor[i];
  *ctx->dstCur++ = result;
  out->low = result;
  out->high = result;
  return out;
}
