// A two-level image holds 0 and 255 only: a result that keeps the type but
// holds other values (interpolation, a middle blank or background level, a
// plug-in) is an 8-bit gray image, or saving, measuring and labeling would
// read its gray pixels as black.
#include "mvdocument/mvrchild.h"
#include "mvwrappers/wrappers.h"

void clsMvrChild::RetypeGrayTwoLevel() {
  CMovraImg& cur = *m_pCurrent->GetMain();
  if (cur.GetType() != 1 || FnIsTwoLevel(&cur)) return;
  std::array<RGBQUAD, 256> palette{};
  for (int i = 0; i < 256; ++i) cur.GetPaletteEntry(i, &palette[i]);
  m_TwoLevelPalette = palette;
  FnBinaryToGray(&cur);
  m_bRetyped = true;
}

void clsMvrChild::RestoreTwoLevel() {
  if (!m_TwoLevelPalette) return;
  // The operation then leaves the image as it would without the earlier
  // preview: an image it only writes pixels into is two-level again.
  CMovraImg& cur = *m_pCurrent->GetMain();
  for (int i = 0; i < 256; ++i) cur.SetPaletteEntry(i, (*m_TwoLevelPalette)[i]);
  cur.SetType(1);
  m_TwoLevelPalette.reset();
}
