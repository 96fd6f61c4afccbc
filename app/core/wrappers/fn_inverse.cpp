// Inversion.
#include "mvcolor.h"
#include "mvwrappers/wrappers.h"

int FnInverse(CMovraImg* dst, const CMovraImg* src) {
  // The source's description is not passed, only its pixels.
  return COLOR_Inverse(&dst->GetDesc(), dst->GetBits(), src->GetBits());
}
