// The two forms QELTIFF_Load delivers, each from a parsed file.
#pragma once
#include <cstdint>

#include "tifffile.h"

namespace zrtiff {

// Mode 0: the rows as stored, top row first, 16-bit samples little-endian.
int32_t LoadRawRows(const TiffFile& file, void** data);
// Mode 1: a packed bottom-up DIB with its palette.
int32_t LoadPackedDib(const TiffFile& file, void** data);

}  // namespace zrtiff
