// How the rows of a TIFF file become rows of an image: the image's kind from
// the library's record, and one file row (samples in file order) into one
// image row (samples in memory order).
#pragma once
#include <cstdint>

#include "mv/imagedesc.h"
#include "zrtiff.h"

namespace mvimage {

// The descriptor of a TIFF image record (alignment 1: `stride` is the row
// length of the samples kept) and the samples of a file pixel, which may
// hold an extra (alpha) sample; -998 for a kind the image classes do not hold.
int TiffImageDesc(const ImageInfo& info, tag_IMAGEDESC* desc, int* fileChannels);

// One row's conversion: gray rows (1 to 16 bits) copied (WhiteIsZero inverted), RGB and
// CMYK samples reversed (R, G, B -> B, G, R; C, M, Y, K -> Y, M, C, K).
struct TiffRowForm {
  int bitsPerSample = 0;
  int channels = 0;
  int fileChannels = 0;
  bool invert = false;
  int64_t width = 0;
  int64_t bytes = 0;      // of one image row's samples, without fill bytes
  int64_t fileBytes = 0;  // of one file row
};

// False for a colour type whose rows are not held as they are (palette).
bool TiffRowFormOf(const tag_IMAGEDESC& desc, int fileChannels, int32_t photometric, TiffRowForm* form);

// Writes form.bytes bytes of dst from one file row; dst may be src itself
// when the file row has as many samples as the image row.
void TiffRowToImage(const TiffRowForm& form, const uint8_t* src, uint8_t* dst);

}  // namespace mvimage
