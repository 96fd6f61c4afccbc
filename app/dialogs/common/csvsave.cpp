// Saving result windows' CSV text.
#include "mvdialogs/csvsave.h"

#include <filesystem>

#include "mvplatform/csvfile.h"
#include "mvplatform/filedialog.h"
#include "mvplatform/incomplete_write.h"
#include "mvplatform/ini.h"
#include "mvplatform/msgbox.h"

namespace mvdlg {

// Returns false when the dialog is cancelled, leaving path untouched. Otherwise path gets the
// chosen name, and the dialog asks before overwriting.
bool AskCsvPath(const std::string& proposed, const std::string& folder, std::string* path) {
  FileDialogRequest request;
  request.save = true;
  request.fileName = proposed;
  request.folder = folder;
  request.filter = "*.csv|*.csv";
  request.defaultExt = "csv";
  request.overwritePrompt = true;
  if (!FileDialogRun(request)) return false;
  *path = request.fileName;
  return true;
}

void SaveCsvKeepingPath(const std::string& ini, const char* section, const QString& caption,
                        const std::function<std::string()>& text) {
  // The last saved path, stored per section under the key File, seeds both the proposed name and
  // the starting folder; an empty entry gives an empty folder.
  const std::string last = IniGetString(ini.c_str(), section, "File", "");
  std::string path;
  if (!AskCsvPath(last, std::filesystem::path(last).parent_path().string(), &path)) return;
  // The watch is created before writing so that its note can be added to the failure message.
  const IncompleteWriteWatch incomplete;
  if (CsvFileWrite(path, text()) != 0) {
    const std::string message = "保存できませんでした。\n[" + path + "]" + incomplete.Note();
    MessageBoxShow(message.c_str(), caption.toUtf8().constData(), MV_ICON_INFORMATION, MV_BUTTONS_OK);
    return;
  }
  // The path is remembered only after a successful write.
  IniWriteString(ini.c_str(), section, "File", path.c_str());
}

}  // namespace mvdlg
