// The neighbourhood call between the two border steps.
#pragma once
#include "mvwrappers/wrappers.h"

// call(desc, dstPixels, source) runs the library on the prepared images;
// `source` is the source or, for method 4, its padded copy.
template <typename Call>
int RunWithBorder(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, Call call) {
  const int method = common->BorderMethod;
  const int n = common->WinSize;
  CMovraImg padded;
  if (int rc = FnPrepareBorder(dst, src, method, n, &padded)) return rc;
  const CMovraImg& source = method == kBorderMirror ? padded : *src;
  if (int rc = call(&dst->GetDesc(), dst->GetBits(), source)) return rc;
  return FnFinishBorder(dst, method, n);
}

// 2n + 1 from the half size.
inline int32_t WindowOf(const tag_OPTCOMMON* common) { return 2 * common->WinSize + 1; }
