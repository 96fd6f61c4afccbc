// Number texts of the geometry dialogs' edits.
#pragma once
#include <QString>

#include <cstdint>

namespace mvgeomdlg {

// A decimal as the coordinate and affine dialogs read it: `fallback` when
// the text is no number at all; a number beyond a double ("1e999", "nan",
// hundreds of digits) as its infinity or NaN, so that the check refuses it.
double ReadValue(const QString& text, double fallback);

// An integer as the canvas dialog reads it: `fallback` when the text is no
// number; digits beyond 32 bits as the 32-bit limit of their sign, a size
// that no image can have.
int32_t ReadInteger(const QString& text, int32_t fallback);

}  // namespace mvgeomdlg
