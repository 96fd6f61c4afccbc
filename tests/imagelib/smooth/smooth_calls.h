// The library's five entry points behind one signature, and the records the
// tests start from.
#pragma once
#include <functional>

#include "mvsmooth.h"

namespace smoothtest {

using Filter = std::function<int32_t(const tag_IMAGEDESC*, void*, void*, int32_t, const tag_POSTPROC*)>;

struct NamedFilter {
  const char* name;
  Filter run;
};

// The Gaussian with sigma 1.3.
inline int32_t Gaussian13(const tag_IMAGEDESC* d, void* o, void* i, int32_t s, const tag_POSTPROC* p) {
  return SMOOTH_GaussianFilter(d, o, i, 1.3, s, p);
}

inline const NamedFilter kFilters[] = {
    {"average", SMOOTH_AverageFilter}, {"median", SMOOTH_MedianFilter}, {"minimum", SMOOTH_MinimumFilter},
    {"maximum", SMOOTH_MaximumFilter}, {"gaussian", Gaussian13},
};

// A function's default record: no post-processing step.
inline tag_POSTPROC Plain() {
  tag_POSTPROC p{};
  p.Gain = 1.0;
  p.ClipMax = 255.0;
  return p;
}
inline const tag_POSTPROC kPlainRecord = Plain();

}  // namespace smoothtest
