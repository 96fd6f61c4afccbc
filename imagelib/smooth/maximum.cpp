// SMOOTH_MaximumFilter: the rank filter that keeps the largest value of the window.
#include "mvsmooth.h"
#include "rank_filter.h"

int32_t SMOOTH_MaximumFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size, const tag_POSTPROC* post) {
  return mvsmooth::RankFilter(desc, dst, src, size, post, mvsmooth::Rank::kMaximum);
}
