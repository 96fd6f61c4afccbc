// SMOOTH_AverageFilter: the box average. The window total times the gain
// 1 / (size * size) (or the caller's gain over it) forms the average in the
// linear step of the post-processing, so 49 * (1 / 49) stays just below 1.
#include <algorithm>

#include "fastscan/frame.h"
#include "fastscan/workblock.h"
#include "mvsmooth.h"
#include "smooth_entry.h"
#include "smooth_rows.h"

int32_t SMOOTH_AverageFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size,
                             const tag_POSTPROC* post) {
  if (int32_t rc = mvsmooth::CheckCall(desc, dst, src, size, post); rc != 0) return rc;
  // No pixel inside the border: nothing to compute, nothing to allocate.
  if (fastscan::WindowEmpty(*desc, size, size)) return 0;

  RasterContext ctx = mvsmooth::ContextFor(*post);
  const int64_t count = int64_t{size} * size;
  ctx.post.Gain = (post->DoLinear != 0 ? post->Gain : 1.0) / static_cast<double>(count);
  ctx.post.DoLinear = 1;

  fastscan::Frame frame;
  if (fastscan::MakeFrame(*desc, dst, src, size, size, &frame) && mvsmooth::BoxRowsFit(frame.bytes, size, size)) {
    return mvsmooth::BoxRows(ctx, frame);
  }

  fastscan::WorkBlock coefficients;
  const size_t bytes = static_cast<size_t>(count) * sizeof(double);
  if (!coefficients.Acquire({bytes})) return -3;
  double* coef = coefficients.Take<double>(bytes);
  std::fill_n(coef, count, 1.0);
  FlatWork work{};
  ctx.op = &work;
  const bool eight = desc->bitsPerSample == 8;
  return mvsmooth::RunDriver(ctx, desc, dst, src, size, coef, eight ? SMOOTH_FlatFilter8Proc : SMOOTH_FlatFilter16Proc,
                             eight ? SMOOTH_FlatFilter8PrepLine : SMOOTH_FlatFilter16PrepLine, SMOOTH_FlatFilterPrep,
                             SMOOTH_FlatFilterPost);
}
