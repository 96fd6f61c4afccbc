// Binarisation into a two-level image.
#include "mvcolor.h"
#include "mvwrappers/wrappers.h"

int FnMonoChrome(CMovraImg* dst, const CMovraImg* src, const tag_MONOPRM* record) {
  const tag_POSTPROC none{};
  const int rc = COLOR_MonoChrome(&dst->GetDesc(), dst->GetBits(), &src->GetDesc(), src->GetBits(),
                                  static_cast<uint32_t>(record->Type), record->Lo, record->Hi, &none);
  if (rc != 0) return rc;
  // Entries 0 and 255 stay the black and white of the ramp.
  for (int i = 1; i < 255; ++i) dst->SetPaletteEntry(i, RGBQUAD{0, 0, 0, 0});
  dst->SetType(1);
  return 0;
}
