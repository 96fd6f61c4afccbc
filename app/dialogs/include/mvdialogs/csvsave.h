// Saving the CSV text of a result window: the save dialog and, for the
// windows that keep their last path in the program INI, the whole save.
#pragma once
#include <QString>

#include <functional>
#include <string>

#include "mv/export.h"

namespace mvdlg {

// Asks for a CSV file to write: filter "*.csv|*.csv", extension "csv", a
// question before an existing file is replaced. `proposed` is the name
// offered, `folder` where the dialog starts. false when cancelled.
MV_CLASS_EXPORT bool AskCsvPath(const std::string& proposed, const std::string& folder, std::string* path);

// The save of the histogram and pixel-value windows: the path last saved
// under [section] File of the INI is offered again; a failure says
// "保存できませんでした。\n[path]" under `caption` and keeps the old path; only
// a file written whole has its path kept.
MV_CLASS_EXPORT void SaveCsvKeepingPath(const std::string& ini, const char* section, const QString& caption,
                                        const std::function<std::string()>& text);

}  // namespace mvdlg
