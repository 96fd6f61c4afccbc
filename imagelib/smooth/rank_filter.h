// The common run of the three rank filters.
#pragma once
#include <cstdint>

#include "mv/imagedesc.h"
#include "mv/optcommon.h"

namespace mvsmooth {

enum class Rank { kMedian, kMinimum, kMaximum };

int32_t RankFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t size, const tag_POSTPROC* post, Rank rank);

}  // namespace mvsmooth
