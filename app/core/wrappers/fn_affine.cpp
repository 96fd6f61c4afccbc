// Affine transformation (resize, rotation, skews, general matrix).
#include "border_run.h"
#include "mvgeometry.h"

int FnAffine(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_AFFINEPRM* r) {
  // The library writes only the pixels it maps: the rest keep the blank value.
  return RunWithBorder(dst, src, common, [&](const tag_IMAGEDESC* desc, void* d, const CMovraImg& source) {
    return GEOMETRY_AffineTransformation(desc, d, &source.GetDesc(), source.GetBits(), r->XX, r->XY, r->YX, r->YY,
                                         r->OrgX, r->OrgY, r->OffsetX, r->OffsetY, r->Interpolation);
  });
}
