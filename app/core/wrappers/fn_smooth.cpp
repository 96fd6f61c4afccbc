// Smoothing: box average or Gaussian weights.
#include "border_run.h"
#include "mvsmooth.h"

int FnSmooth(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_AVEPRM* record) {
  // Only Type 0 (box average) and Type 1 (Gaussian) pass; anything else returns -1 before any
  // border step.
  if (record->Type != 0 && record->Type != 1) return -1;
  const int32_t size = WindowOf(common);
  return RunWithBorder(dst, src, common, [&](const tag_IMAGEDESC* desc, void* d, const CMovraImg& source) {
    void* s = source.GetBits();
    // Sigma is read only by the Gaussian branch; the box average ignores it.
    return record->Type == 0 ? SMOOTH_AverageFilter(desc, d, s, size, &common->PostProc)
                             : SMOOTH_GaussianFilter(desc, d, s, record->Sigma, size, &common->PostProc);
  });
}
