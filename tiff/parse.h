// The parser of a file's first image file directory.
#pragma once
#include "tifffile.h"
#include "zrtiff.h"

namespace zrtiff {

enum class ParseStatus {
  kOk,           // parsed; the file stays open
  kUnopened,     // the file cannot be opened
  kNoHeader,     // fewer than 8 bytes
  kNotTiff,      // no "II" or "MM"
  kBadVersion,   // the version word is not 42
  kFailed,       // anything else refused
};

// Parses the first IFD of path into the module state, building a tag block in
// *slot when slot is given. On any status but kOk the file is closed, no tag
// block is left in the slot and the current colour map is released.
ParseStatus OpenTiff(const char* path, TagInfo** slot, TiffFile* file);

}  // namespace zrtiff
