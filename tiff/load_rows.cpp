/*
 * Opens and checks path, streams its rows to sink, then releases the colour map and the file; the
 * tag block stays in *tags.
 */
#include "loaders.h"
#include "parse.h"
#include "tiffstate.h"

using namespace zrtiff;

MV_EXPORT int32_t QELTIFF_LoadRows(const char* path, TagInfo** tags, QELTIFF_RowSink sink, void* context) {
  if (sink == nullptr) return -1;
  TiffFile file;
  if (const int32_t refused = OpenTiffForLoading(path, tags, &file)) return refused;
  const int32_t result = DeliverRawRows(file, sink, context);
  ReleaseColourMap();
  CloseFile(&file);
  return result;
}
