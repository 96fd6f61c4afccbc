// Affine transformation (resize, rotation, skews, general matrix).
#include "mvgeometry.h"
#include "mvwrappers/wrappers.h"

int FnAffine(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_AFFINEPRM* r) {
  // The library writes only the pixels it maps: the rest keep the blank value.
  CMovraImg padded;
  if (int rc = FnPrepareBorder(dst, src, common->BorderMethod, common->WinSize, &padded)) return rc;
  const CMovraImg& source = common->BorderMethod == kBorderMirror ? padded : *src;
  const int rc = GEOMETRY_AffineTransformation(&dst->GetDesc(), dst->GetBits(), &source.GetDesc(), source.GetBits(),
                                               r->XX, r->XY, r->YX, r->YY, r->OrgX, r->OrgY, r->OffsetX, r->OffsetY,
                                               r->Interpolation);
  if (rc != 0) return rc;
  return FnFinishBorder(dst, common->BorderMethod, common->WinSize);
}
