// Specialised row loops of the template filter for 8-bit one-sample images.
#pragma once
#include <cstdint>

#include "mvmorphology.h"

namespace mvmorph {

// Filters the inside of the image exactly as the neighbourhood driver with
// MORPH_ProcOrFilter would. Returns false, having written nothing, when the
// image or the templates are outside what the loops cover.
bool RunOrFilterRows(const tag_IMAGEDESC& desc, uint8_t* dst, const uint8_t* src, const double* templates,
                     const OrFilterWork& work);

}  // namespace mvmorph
