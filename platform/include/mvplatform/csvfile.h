// CSV text for spreadsheets: Shift-JIS, as on Windows, written whole through
// a temporary file and a rename, so a failed save never leaves half a file.
#pragma once
#include <string>
#include <string_view>
#include "mv/export.h"

// Writes the UTF-8 `text` as Shift-JIS to `path`. Returns 0, or the system's
// error number of the failure (never 0 when the file was not written).
MV_CLASS_EXPORT int CsvFileWrite(const std::string& path, std::string_view text);

// The system's text for an error number, as the user's locale words it.
MV_CLASS_EXPORT std::string SystemErrorText(int error);
