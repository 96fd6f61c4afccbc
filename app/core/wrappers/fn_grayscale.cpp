// Gray-scale of an RGB or CMYK image.
#include "mvcolor.h"
#include "mvwrappers/wrappers.h"

int FnGrayScale(CMovraImg* dst, const CMovraImg* src) {
  const tag_POSTPROC none{};
  return COLOR_GrayScale(&dst->GetDesc(), dst->GetBits(), &src->GetDesc(), src->GetBits(), &none);
}
