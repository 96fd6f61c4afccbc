// Opening and saving, with and without the dialogs, and the save-changes question.
#include <algorithm>
#include <filesystem>

#include "mvfilechannel/comfileioproc.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/filedialog.h"
#include "mvplatform/msgbox.h"

namespace {
// An empty path gives an empty folder, and so does a bare file name. Callers then fall back to the
// remembered folder.
std::string FolderOf(const std::string& path) {
  return path.empty() ? std::string() : std::filesystem::path(path).parent_path().string();
}
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Choices of a "name|pattern|..." filter.
int FilterChoices(const std::string& filter) {
  // "BMP|*.bmp|All|*.*" has three bars, giving (3+1)/2 = 2 choices. An empty filter gives 0, so no
  // index is accepted.
  return (static_cast<int>(std::count(filter.begin(), filter.end(), '|')) + 1) / 2;
}
}  // namespace

// A file with its folder (or the remembered one) and the remembered filter.
tag_FILEINFO clsComFileIOProc::InfoFor(int channel, const std::string& path) const {
  tag_FILEINFO info;
  info.Path = path;
  info.Folder = FolderOf(path);
  if (info.Folder.empty()) info.Folder = GetDialogPath(channel);
  info.FilterIndex = GetDialogFilter(channel);
  return info;
}

int clsComFileIOProc::OpenCurrentDialog(int channel) {
  if (!ValidChannel(channel)) return -101;
  return OpenDialog(channel, InfoFor(channel, m_Status[channel].FileName));
}

int clsComFileIOProc::OpenDialog(int channel, const tag_FILEINFO& info) {
  if (!ValidChannel(channel)) return -101;
  if (!m_OpenDialog[channel].exists) return -503;
  if (m_Data[channel].Mode == 2) return -702;
  // The channel becomes current before QuerySave and Load, because both act on m_nCurrent.
  m_nCurrent = channel;
  // Any nonzero result of the question, whether Cancel or a failed save, ends the open as
  // cancelled.
  if (QuerySave() != 0) return 999;
  return RunDialog(channel, info, false);
}

int clsComFileIOProc::SaveDialog(int channel, const tag_FILEINFO& info) {
  if (!ValidChannel(channel)) return -101;
  if (m_Data[channel].Mode == 1) return -702;
  if (!m_SaveDialog[channel].exists) return -503;
  m_nCurrent = channel;
  return RunDialog(channel, info, true);
}

int clsComFileIOProc::RunDialog(int channel, const tag_FILEINFO& info, bool save) {
  DialogState& dialog = save ? m_SaveDialog[channel] : m_OpenDialog[channel];
  const tag_FILEIODATA& data = m_Data[channel];
  FileDialogRequest request;
  request.save = save;
  // The folder is chosen in this order: the path's own folder, then info.Folder, then the folder
  // remembered in the INI.
  request.fileName = NameOf(info.Path);
  request.folder = FolderOf(info.Path);
  if (request.folder.empty()) request.folder = info.Folder;
  if (request.folder.empty()) request.folder = GetDialogPath(channel);
  request.filter = data.Filter;
  // An index outside the filter's choices leaves the dialog's own.
  if (info.FilterIndex >= 1 && info.FilterIndex <= FilterChoices(data.Filter)) dialog.filterIndex = info.FilterIndex;
  request.filterIndex = dialog.filterIndex;
  request.defaultExt = data.DefaultExt;
  request.overwritePrompt = save && m_bConfirmOverwrite;
  // A false result from the dialog returns 999 without loading or saving anything.
  if (!FileDialogRun(request)) return 999;
  // The filter picked in the dialog is kept for the next time it opens, even if the load or save
  // below fails.
  dialog.filterIndex = request.filterIndex;

  BusyCursor busy;
  tag_FILEINFO chosen;
  // After the dialog, request.fileName holds the full chosen path.
  chosen.Path = request.fileName;
  chosen.Folder = FolderOf(request.fileName);
  chosen.FilterIndex = request.filterIndex;
  int result = save ? Save(chosen) : Load(chosen);
  if (result == 0) {
    // The folder and filter are written to the INI only when the operation succeeds.
    SetDialogPath(channel, chosen.Folder);
    SetDialogFilter(channel, chosen.FilterIndex);
  }
  return result;
}

// Unlike OpenDialog, this path does not check whether an open dialog exists, only the channel's
// mode.
int clsComFileIOProc::OpenFile(int channel, const tag_FILEINFO& info) {
  if (!ValidChannel(channel)) return -101;
  if (m_Data[channel].Mode == 2) return -702;
  m_nCurrent = channel;
  if (QuerySave() != 0) return 999;
  return Load(info);
}

int clsComFileIOProc::OpenHistory(int channel, int n) {
  if (!ValidChannel(channel)) return -101;
  m_nCurrent = channel;
  const std::string path = HistoryEntry(channel, n);
  // An entry that is missing, empty or outside 0..kMaxHistory-1 is reported as a bad channel.
  if (path.empty()) return -101;
  return OpenFile(channel, InfoFor(channel, path));
}

int clsComFileIOProc::Load(const tag_FILEINFO& info) { return Transfer(info, false); }
int clsComFileIOProc::Save(const tag_FILEINFO& info) { return Transfer(info, true); }

int clsComFileIOProc::Transfer(const tag_FILEINFO& info, bool save) {
  const int channel = m_nCurrent;
  // The mode is checked again here because Load and Save are public and skip the dialog entry
  // points.
  if (m_Data[channel].Mode == (save ? 1 : 2)) return -702;
  BusyCursor busy;
  tag_FILEINFO file = info;
  int result = save ? SaveFile(channel, file) : LoadFile(channel, file);
  if (result == 0) {
    m_Status[channel].Opened = 1;
    m_Status[channel].Modified = 0;
    m_Status[channel].FileName = file.Path;  // the name the operation settled
    // FileName is set first because AddHistory reads the current file from m_Status.
    AddHistory();
    UpdateHistoryMenu();
    SetTitle(file.Path);
  }
  return result;
}

int clsComFileIOProc::SaveCurrent(int channel) {
  if (!ValidChannel(channel)) return -101;
  // A channel with no current file falls through to the save dialog.
  if (m_Status[channel].FileName.empty()) return SaveAsCurrent(channel);
  m_nCurrent = channel;
  return Save(InfoFor(channel, m_Status[channel].FileName));
}

int clsComFileIOProc::SaveAsCurrent(int channel) {
  if (!ValidChannel(channel)) return -101;
  return SaveDialog(channel, InfoFor(channel, m_Status[channel].DefaultSaveName));
}

int clsComFileIOProc::QuerySave() {
  const int channel = m_nCurrent;
  // SetModified runs before the flags are read, so a subclass can bring them up to date first.
  SetModified(channel);
  if (!m_Status[channel].Modified && !m_Status[channel].Modified2) return 0;
  int answer = MessageBoxShow("データが更新されています。ファイルに保存しますか？", nullptr, MV_ICON_QUESTION,
                              MV_BUTTONS_YESNOCANCEL | MV_DEFAULT_BUTTON3);
  if (answer == MV_ANSWER_NO) return 0;
  if (answer == MV_ANSWER_YES) return SaveCurrent(channel);
  // Cancel, or any other answer, gives 999.
  return 999;
}
