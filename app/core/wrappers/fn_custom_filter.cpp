// Custom kernel.
#include "border_run.h"
#include "mvraster.h"

int FnCustomFilter(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_CUSTOMPRM* record) {
  // The kernel room holds (2n + 1)^2 coefficients up to n = 25.
  if (common->WinSize < 0 || common->WinSize > kMaxWinSize) return -1;
  const int32_t size = WindowOf(common);
  return RunWithBorder(dst, src, common, [&](const tag_IMAGEDESC* desc, void* d, const CMovraImg& source) {
    void* s = source.GetBits();
    return RASTER_CustomFilter(desc, d, s, record->Kernel, size, &common->PostProc);
  });
}
