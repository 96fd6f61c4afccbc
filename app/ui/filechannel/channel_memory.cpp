// The folder and filter last used per channel, kept in the program INI.
#include <string>

#include "mvfilechannel/comfileioproc.h"
#include "mvplatform/ini.h"

// A key that is missing, empty or holds the marker reads as empty: an emptied
// folder memory then falls back to the default like a missing one.
std::string clsComFileIOProc::ReadIni(const char* section, const std::string& key) const {
  if (m_IniPath.empty() || key.empty()) return {};
  std::string value = IniGetString(m_IniPath.c_str(), section, key.c_str(), kNoEntry);
  return value == kNoEntry ? std::string() : value;
}

std::string clsComFileIOProc::GetDialogPath(int channel) const {
  if (!ValidChannel(channel)) return {};
  std::string folder = ReadIni("DialogPath", m_Data[channel].PathKey);
  return folder.empty() ? m_Data[channel].DefaultPath : folder;
}

int clsComFileIOProc::SetDialogPath(int channel, const std::string& folder) {
  if (!ValidChannel(channel)) return -101;
  IniWriteString(m_IniPath.c_str(), "DialogPath", m_Data[channel].PathKey.c_str(), folder.c_str());
  return 0;
}

int clsComFileIOProc::GetDialogFilter(int channel) const {
  if (!ValidChannel(channel)) return 0;
  int index = 0;
  if (!m_IniPath.empty() && !m_Data[channel].FilterKey.empty())
    index = IniGetInt(m_IniPath.c_str(), "DialogFilter", m_Data[channel].FilterKey.c_str(), 0);
  return index > 0 ? index : m_Data[channel].DefaultFilterIndex;
}

int clsComFileIOProc::SetDialogFilter(int channel, int index) {
  if (!ValidChannel(channel)) return -101;
  IniWriteInt(m_IniPath.c_str(), "DialogFilter", m_Data[channel].FilterKey.c_str(), index);
  return 0;
}
