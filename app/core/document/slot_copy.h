// Checked copies of images and slots: a copy that could not be made is
// reported, never left behind as an empty image.
#pragma once
#include "mvimage/movrachildimg.h"

inline int CopyImageChecked(CMovraImg& dst, const CMovraImg& src) {
  dst = src;
  return dst.HasImage() == src.HasImage() ? 0 : -3;
}

inline int CopySlotChecked(CMovraChildImg& dst, const CMovraChildImg& src) {
  dst = src;
  auto same = [](const CMovraImg* a, const CMovraImg* b) { return a->HasImage() == b->HasImage(); };
  const bool ok = same(dst.GetMain(), src.GetMain()) && same(dst.GetQuarter(), src.GetQuarter()) &&
                  same(dst.GetConverted(), src.GetConverted());
  if (!ok) dst.Clear();
  return ok ? 0 : -3;
}
