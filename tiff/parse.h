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

// OpenTiff for reading the pixels, the one way in of every load: 0 with the
// file open; -2 when OpenTiff refuses the file; -4 when the pixels are not
// WhiteIsZero, BlackIsZero, RGB, palette or CMYK, the only photometric
// interpretations the loaders turn into what the caller takes, or when the
// file has no PhotometricInterpretation entry to say which. After -4 the
// file is closed and the tag block, when a slot was given, is in it for the
// caller to release.
int32_t OpenTiffForLoading(const char* path, TagInfo** slot, TiffFile* file);

}  // namespace zrtiff
