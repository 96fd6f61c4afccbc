// The two forms QELTIFF_Load delivers, each from a parsed file.
#pragma once
#include <cstdint>

#include "tifffile.h"
#include "zrtiff.h"

namespace zrtiff {

// Mode 0: the rows as stored, top row first, 16-bit samples little-endian.
int32_t LoadRawRows(const TiffFile& file, void** data);
// Mode 0's rows handed to a sink in pieces of whole rows: 0 or mode 0's codes, -6 stopped.
int32_t DeliverRawRows(const TiffFile& file, QELTIFF_RowSink sink, void* context);
// Mode 1: a packed bottom-up DIB with its palette.
int32_t LoadPackedDib(const TiffFile& file, void** data);

}  // namespace zrtiff
