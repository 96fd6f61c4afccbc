// Construction, channel set-up, the placeholder slots and the accessors.
#include "mvfilechannel/comfileioproc.h"

#include <QWidget>
#include <unistd.h>

#include <fstream>

#include "mvplatform/fileio.h"
#include "mvplatform/msgbox.h"

namespace {
int ShowVirtual() {
  MessageBoxShow("仮想関数", nullptr, MV_ICON_WARNING, MV_BUTTONS_OK);
  return -999;
}
}  // namespace

clsComWinProc::~clsComWinProc() = default;

clsComFileIOProc::clsComFileIOProc() = default;
clsComFileIOProc::~clsComFileIOProc() = default;

int clsComFileIOProc::Reserved1() { return ShowVirtual(); }
int clsComFileIOProc::Reserved4() { return ShowVirtual(); }

int clsComFileIOProc::LoadFile(int, tag_FILEINFO& info) {
  const int fd = OpenRegularFileForRead(info.Path.c_str());  // a pipe would block here
  if (fd < 0) return -301;
  ::close(fd);
  return ShowVirtual();
}

int clsComFileIOProc::SaveFile(int, tag_FILEINFO& info) {
  // Opening the stream with trunc empties an existing file before the placeholder returns -999.
  std::ofstream file(info.Path, std::ios::binary | std::ios::trunc);
  if (!file) return -301;
  return ShowVirtual();
}

void clsComFileIOProc::OnOpenTypeChange(int, void*) {}
void clsComFileIOProc::OnSaveTypeChange(int, void*) {}
void clsComFileIOProc::SetModified(int) {}

int clsComFileIOProc::SetIniPath(const char* path) {
  // A null path gives -202 and leaves the previous INI path in place.
  if (path == nullptr) return -202;
  m_IniPath = path;
  return 0;
}

int clsComFileIOProc::SetupChannels(const tag_FILEIODATA* data, int count) {
  // A count of 0 is accepted with null data, which leaves no valid channel.
  if (count > kMaxChannels || count < 0 || (count > 0 && data == nullptr)) return -202;
  // The dialog state of every slot is reset, even past count, so a smaller set-up leaves no stale
  // dialogs.
  for (int ch = 0; ch < kMaxChannels; ++ch) m_OpenDialog[ch] = m_SaveDialog[ch] = DialogState{};
  for (int ch = 0; ch < count; ++ch) {
    m_Data[ch] = data[ch];
    // The history menu is filled from the INI here, so SetIniPath must come first. Without it,
    // ReadIni returns empty and the menu stays hidden.
    UpdateHistoryMenuOf(ch);
    if (m_Data[ch].TitleControl != nullptr)
      m_Status[ch].BaseTitle = m_Data[ch].TitleControl->windowTitle().left(254).toStdString();
    // Mode 0 gets both dialogs, mode 1 only the open dialog, and mode 2 only the save dialog.
    m_OpenDialog[ch].exists = m_Data[ch].Mode == 0 || m_Data[ch].Mode == 1;
    m_SaveDialog[ch].exists = m_Data[ch].Mode == 0 || m_Data[ch].Mode == 2;
  }
  // The count is set last. Until then ValidChannel still uses the previous count.
  m_nCount = count;
  return 0;
}

std::string clsComFileIOProc::GetFileName(int channel) const {
  return ValidChannel(channel) ? m_Status[channel].FileName : std::string();
}

int clsComFileIOProc::SetFileName(int channel, const std::string& path) {
  if (!ValidChannel(channel)) return -101;
  m_Status[channel].FileName = path;
  return 0;
}

int clsComFileIOProc::SetFilter(int channel, const std::string& filter) {
  if (!ValidChannel(channel)) return -101;
  m_Data[channel].Filter = filter;
  return 0;
}

// The pointer points into this object's array and stays valid as long as the object.
const tag_FILEIOSTATUS* clsComFileIOProc::Status(int channel) const {
  return ValidChannel(channel) ? &m_Status[channel] : nullptr;
}

const tag_FILEIODATA* clsComFileIOProc::Setup(int channel) const {
  return ValidChannel(channel) ? &m_Data[channel] : nullptr;
}
