// SMOOTH_MedianFilter: the rank filter that keeps the middle value of the window.
#include "mvsmooth.h"
#include "rank_filter.h"

int32_t SMOOTH_MedianFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size, const tag_POSTPROC* post) {
  return mvsmooth::RankFilter(desc, dst, src, size, post, mvsmooth::Rank::kMedian);
}
