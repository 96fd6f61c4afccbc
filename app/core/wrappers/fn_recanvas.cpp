// Canvas resize: the destination is filled with the blank level first.
#include "mvgeometry.h"
#include "mvwrappers/wrappers.h"

int FnReCanvas(CMovraImg* dst, const CMovraImg* src, const tag_RECANVASPRM* record) {
  CMovraImg unused;
  if (int rc = FnPrepareBorder(dst, src, record->BkLevel + 1, 0, &unused)) return rc;
  if (int rc = GEOMETRY_ReCanvas(&dst->GetDesc(), dst->GetBits(), &src->GetDesc(), src->GetBits())) return rc;
  return FnFinishBorder(dst, record->BkLevel, 0);
}
