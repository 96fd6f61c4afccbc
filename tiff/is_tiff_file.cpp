/*
 * Classifies a path by parsing its header: -1 if it is unopenable or has no header, 0 if it is not
 * TIFF, and otherwise the compression packed above the byte-order mark. Any parsed colour map is
 * dropped first.
 */
#include "parse.h"
#include "tiffstate.h"

using namespace zrtiff;

MV_EXPORT int32_t QELTIFF_IsTiffFile(const char* path) {
  TiffFile file;
  switch (OpenTiff(path, nullptr, &file)) {
    case ParseStatus::kUnopened:
    case ParseStatus::kNoHeader:
      return -1;
    case ParseStatus::kNotTiff:
    case ParseStatus::kBadVersion:
      return 0;
    default:
      break;
  }
  ReleaseColourMap();
  CloseFile(&file);
  // Compressions from 0x8000 on set the top bit: only -1 means failure.
  uint32_t mark = g_tiff.byteOrder == kOrderBig ? 0x4D4Du : 0x4949u;
  return static_cast<int32_t>(g_tiff.compression << 16 | mark);
}
