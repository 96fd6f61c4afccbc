// Numbers as text in files: always the C locale, whatever locale the user
// runs (Qt sets the process locale from the environment at start-up).
#pragma once
#include <string>
#include "mv/export.h"

// strtod in the C locale: white space, then the longest number at the start
// of `text`; 0.0 when there is none. `end`, when given, gets the first
// character not used, as strtod gives it.
MV_EXPORT double ParseDoubleC(const char* text, char** end);

// The shortest text that reads back as the same double ("1", "257",
// "0.00390625", "1e-07"); never a decimal comma.
MV_CLASS_EXPORT std::string FormatDoubleC(double value);

// The integer at the start of `text`, read as the private-profile integer
// reader does: white space, an optional sign, then decimal digits up to the
// first other character; 0 when there are none. Wraps like a 32-bit value.
MV_EXPORT int ParseLeadingInt(const char* text);
