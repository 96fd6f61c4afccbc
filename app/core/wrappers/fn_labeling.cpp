// Labeling of a two-level image into an 8-bit gray label image.
#include <cstring>
#include <vector>

#include "label_regions.h"
#include "mvwrappers/wrappers.h"

int FnLabeling(CMovraImg* dst, const CMovraImg* src, int32_t* count) {
  const tag_IMAGEDESC& s = src->GetDesc();
  const tag_IMAGEDESC& d = dst->GetDesc();
  // Both images must be one-channel 8-bit of equal size, else the result is -1.
  if (!src->HasImage() || !dst->HasImage() || s.bitsPerSample != 8 || s.channels != 1 || d.width != s.width ||
      d.height != s.height || d.bitsPerSample != 8 || d.channels != 1)
    return -1;
  const size_t width = static_cast<size_t>(s.width);
  // Rows are copied into a buffer with no gap between them, e.g. 100 by 50 pixels gives 5000
  // bytes.
  const size_t bytes = width * static_cast<size_t>(s.height);
  std::vector<uint8_t> packed, labels;
  try {
    packed.resize(bytes);
    labels.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    // A failed allocation reports -3 before any pixel is touched.
    return -3;
  }
  for (int y = 0; y < s.height; ++y) std::memcpy(&packed[y * width], src->RowPtr(y), width);
  int labelCount = 0;
  // No foreground is still a success with a count of 0; too many provisional labels gives -6, too
  // many regions -5, and anything else -3.
  switch (LabelRegions(packed.data(), s.width, s.height, labels.data(), &labelCount)) {
    case LABEL_OK: break;
    case LABEL_NO_FOREGROUND: labelCount = 0; break;
    case LABEL_TOO_MANY_PROVISIONAL: return -6;
    case LABEL_TOO_MANY_REGIONS: return -5;
    default: return -3;
  }
  for (int y = 0; y < d.height; ++y) std::memcpy(dst->RowPtr(y), &labels[y * width], width);
  dst->SetType(8);
  // A gray ramp, so each label value shows as its own gray level.
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    dst->SetPaletteEntry(i, RGBQUAD{v, v, v, 0});
  }
  *count = labelCount;
  // count is written only on this path.
  return 0;
}
