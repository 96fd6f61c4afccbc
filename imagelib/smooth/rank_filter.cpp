// The rank filters: the target-th value of the window counted from the bottom
// (median, minimum) or the top (maximum). Row loops compute the same values
// by other means; the driver with the exported procedures serves the rest.
#include "rank_filter.h"

#include <limits>

#include "fastscan/frame.h"
#include "fastscan/workblock.h"
#include "mvsmooth.h"
#include "smooth_entry.h"
#include "smooth_rows.h"

namespace mvsmooth {

int32_t RankFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size, const tag_POSTPROC* post,
                   Rank rank) {
  if (int32_t rc = CheckCall(desc, dst, src, size, post); rc != 0) return rc;
  if (fastscan::WindowEmpty(*desc, size, size)) return 0;
  // The window's count must fit the signed 32-bit target and counts.
  const int64_t count = int64_t{size} * size;
  if (count > std::numeric_limits<int32_t>::max()) return -1;

  RasterContext ctx = ContextFor(*post);
  fastscan::Frame frame;
  if (fastscan::MakeFrame(*desc, dst, src, size, size, &frame)) {
    if (rank != Rank::kMedian) return ExtremeRows(ctx, frame, rank == Rank::kMaximum);
    bool taken = false;
    const int32_t rc = MedianRows(ctx, frame, &taken);
    if (taken) return rc;
  }

  // 256 KB of counts: from the heap, not the stack.
  fastscan::WorkBlock block;
  if (!block.Acquire({sizeof(RankWork)})) return -3;
  auto* work = block.Take<RankWork>(sizeof(RankWork));
  work->target = rank == Rank::kMedian ? static_cast<int32_t>(count / 2 + 1) : 1;
  ctx.op = work;
  const bool eight = desc->bitsPerSample == 8;
  RasterPixelProc proc;
  if (rank == Rank::kMaximum) {
    proc = eight ? SMOOTH_DescendFilter8Proc : SMOOTH_DescendFilter16Proc;
  } else {
    proc = eight ? SMOOTH_AscendFilter8Proc : SMOOTH_AscendFilter16Proc;
  }
  return RunDriver(ctx, desc, dst, src, size, nullptr, proc,
                   eight ? SMOOTH_RankFilter8PrepLine : SMOOTH_RankFilter16PrepLine);
}

}  // namespace mvsmooth
