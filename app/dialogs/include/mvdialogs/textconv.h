// Number text of the dialogs' edit boxes. Always the C locale, whatever
// locale the user runs: a decimal comma never changes what a box means.
#pragma once
#include <QString>

#include "mv/export.h"

namespace mvdlg {

// The whole text (spaces around it allowed) as a finite double: digits with
// an optional sign, point and exponent. False for anything else, "1e999"
// and "nan" included.
MV_CLASS_EXPORT bool TextToFloat(const QString& text, double* value);
// True for a text that is empty or only a sign or a point ("-", "-.",
// "."): a number not yet typed, which the dialogs replace with their
// default rather than refuse.
MV_CLASS_EXPORT bool IsBareSignOrPoint(const QString& text);
// The whole text as a decimal int32 with an optional sign; false otherwise
// (also on overflow).
MV_CLASS_EXPORT bool TextToInt(const QString& text, int* value);
// The shortest text that reads back as the same double ("1", "255", "0.5");
// a negative zero shows as "0".
MV_CLASS_EXPORT QString FloatToText(double value);
// Fixed three decimals ("15.000").
MV_CLASS_EXPORT QString FloatToText3(double value);
// The conversion error of a text that is not a number.
MV_CLASS_EXPORT QString NotAFloatMessage(const QString& text);

}  // namespace mvdlg
