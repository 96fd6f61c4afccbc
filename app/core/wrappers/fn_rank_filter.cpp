// Rank filters: median, minimum and maximum.
#include "border_run.h"
#include "mvsmooth.h"

int FnRankFilter(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_RANKPRM* record) {
  // An explicit rank has no library entry.
  if (record->Proc == 0) return -4;
  // Proc 1 is the median, and Proc 2 picks maximum or minimum by Type; anything else returns -1
  // before border work.
  if (record->Proc != 1 && record->Proc != 2) return -1;
  // The window size is taken once from the common block and shared by all three filters.
  const int32_t size = WindowOf(common);
  return RunWithBorder(dst, src, common, [&](const tag_IMAGEDESC* desc, void* d, const CMovraImg& source) {
    void* s = source.GetBits();
    if (record->Proc == 1) return SMOOTH_MedianFilter(desc, d, s, size, &common->PostProc);
    // With Proc 2, Type 1 selects the maximum and every other Type value selects the minimum.
    return record->Type == 1 ? SMOOTH_MaximumFilter(desc, d, s, size, &common->PostProc)
                             : SMOOTH_MinimumFilter(desc, d, s, size, &common->PostProc);
  });
}
