// How the entry points scan the image: through the engine's drivers with
// the exported procedures, or through the library's own row loops, which
// give the same results without an indirect call per pixel.
#pragma once
#include <cstdint>

#include "mvanalisys.h"

namespace mvanaly {

// RASTER_Transe (rows) or RASTER_TranseVerticalScan (columns) over the whole
// image with the default callbacks and `work` as operation data; the image
// is source and destination at once.
int32_t DriverScan(bool columns, RasterPixelProc proc, void* work, const tag_IMAGEDESC* desc, void* pixels);

// The row loops cover 8-bit one-sample images (the procedures step one byte
// per pixel, the column driver one pixel of the descriptor's depth).
inline bool RowLoopsApply(const tag_IMAGEDESC& desc) {
  return desc.bitsPerSample == 8 && desc.channels == 1 && !UseGenericDriver();
}

void ProjectionRows(const ByLocationWork& work, const tag_IMAGEDESC& desc, const uint8_t* pixels);

enum class FeatureScan { kFirst, kRowCentroid, kColumnCentroid, kAboutCentroid };
int32_t RunFeatureScan(FeatureScan scan, ByColorWork& work, const tag_IMAGEDESC* desc, void* pixels);

}  // namespace mvanaly
