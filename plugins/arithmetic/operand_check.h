// Whether an operand file fits the image: the loader check that Process runs,
// and the dialog's check with its messages.
#pragma once
#include <string>

#include "mv/imagedesc.h"
#include "operand_image.h"

namespace arith {

// Loads `path` as the operand of an image described by `image`: 0, or -1
// when the reader refuses the file or its bit count is not the image's.
// Sizes may differ: pixels outside the operand keep the library's rule.
int LoadOperand(CImg& operand, const std::string& path, const tag_IMAGEDESC& image);

// The dialog's check before OK and preview: an empty text when the file
// fits, else the message that says why (UTF-8).
std::string OperandFileMessage(const std::string& path, const tag_IMAGEDESC& image);

}  // namespace arith
