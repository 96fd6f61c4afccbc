// Border steps of the neighbourhood filters and geometric operations.
#include "border_run.h"

namespace {

int PassBorderCode(int rc) { return rc == 0 || rc == -1 || rc == -2 ? rc : -999; }

// A copy whose failure is reported instead of leaving an empty image behind.
int CopyImage(CMovraImg* dst, const CMovraImg* src) {
  if (!src->HasImage()) return -2;
  *dst = *src;
  return dst->HasImage() ? 0 : -3;
}

}  // namespace

int FnPrepareBorder(CMovraImg* dst, const CMovraImg* src, int method, int n, CMovraImg* padded) {
  switch (method) {
    case kBorderZero:
    case kBorderMiddle:
    case kBorderMaximum: {
      const bool wide = dst->GetDesc().bitsPerSample != 8;
      const uint16_t value = method == kBorderZero ? 0
                             : method == kBorderMiddle ? (wide ? 32767 : 127)
                                                       : (wide ? 65535 : 255);
      return PassBorderCode(dst->Fill(value));
    }
    case kBorderMirror: {
      // The source is the backup of the run: pad a copy of it, so a failing
      // library or a repeated preview still finds the original.
      if (int rc = CopyImage(padded, src)) return PassBorderCode(rc);
      const int padRc = padded->PadBorder(n);
      if (int rc = CopyImage(dst, padded)) return PassBorderCode(rc);
      return PassBorderCode(padRc);
    }
    default:
      return PassBorderCode(CopyImage(dst, src));
  }
}

int FnFinishBorder(CMovraImg* dst, int method, int n) {
  if (method != kBorderMirror) return 0;
  return PassBorderCode(dst->CropBorder(n));
}
