/*
 * Parses a file and returns its first image as raw rows (mode 0) or a packed DIB (mode 1); other
 * modes give -1. After a successful open, the colour map and file are always released.
 */
#include "loaders.h"
#include "parse.h"
#include "tiffstate.h"

using namespace zrtiff;

MV_EXPORT int32_t QELTIFF_Load(const char* path, TagInfo** tags, void** data, int32_t mode) {
  if (data == nullptr) return -1;
  *data = nullptr;
  TiffFile file;
  if (const int32_t refused = OpenTiffForLoading(path, tags, &file)) return refused;
  int32_t result = -1;
  if (mode == 0) result = LoadRawRows(file, data);
  else if (mode == 1) result = LoadPackedDib(file, data);
  ReleaseColourMap();
  CloseFile(&file);
  return result;
}
