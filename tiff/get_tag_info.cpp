/*
 * Parses a file's first image into a new tag block, then drops the parse's colour map and closes
 * the file.
 */
#include "parse.h"
#include "tiffstate.h"

using namespace zrtiff;

MV_EXPORT int32_t QELTIFF_GetTagInfo(const char* path, TagInfo** out) {
  if (out == nullptr) return -1;
  TiffFile file;
  if (OpenTiff(path, out, &file) != ParseStatus::kOk) return -2;
  ReleaseColourMap();
  CloseFile(&file);
  return 0;
}
