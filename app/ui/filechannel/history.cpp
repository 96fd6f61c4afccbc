// The recent-file list per channel, its menu items and the window title.
#include <QAction>
#include <QWidget>

#include <string>

#include "mvfilechannel/comfileioproc.h"
#include "mvplatform/ini.h"

namespace {
// Entry n of a channel's list is the key "File<channel>-<n>".
std::string HistoryPrefix(int channel) { return "File" + std::to_string(channel) + "-"; }
std::string HistoryKey(int channel, int n) { return HistoryPrefix(channel) + std::to_string(n); }

std::string EscapeAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}
}  // namespace

std::string clsComFileIOProc::HistoryEntry(int channel, int n) const {
  if (!ValidChannel(channel) || n < 0 || n >= kMaxHistory) return {};
  return ReadIni("History", HistoryKey(channel, n));
}

void clsComFileIOProc::AddHistory() {
  const int channel = m_nCurrent;
  const std::string& current = m_Status[channel].FileName;
  if (current.empty() || m_Data[channel].HistoryAction[0] == nullptr) return;
  // The path goes first; its older place among the entries the menu shows
  // goes, and the list keeps one entry more than it has menu items. The list
  // is one setting: the save puts this copy's files first in the list as the
  // file has it then, so another copy's files stay below them.
  int shown = 0;
  while (shown < kMaxHistory && m_Data[channel].HistoryAction[shown] != nullptr) ++shown;
  IniPutFirst(m_IniPath.c_str(), "History", HistoryPrefix(channel).c_str(), current.c_str(), shown, kNoEntry);
}

void clsComFileIOProc::UpdateHistoryMenu() { UpdateHistoryMenuOf(m_nCurrent); }

void clsComFileIOProc::UpdateHistoryMenuOf(int channel) {
  const tag_FILEIODATA& data = m_Data[channel];
  if (data.HistoryAction[0] == nullptr) return;
  if (data.SeparatorAction != nullptr) data.SeparatorAction->setVisible(false);
  for (QAction* action : data.HistoryAction)
    if (action != nullptr) action->setVisible(false);
  int shown = 0;
  for (int j = 0; j < kMaxHistory && data.HistoryAction[j] != nullptr; ++j) {
    std::string entry = ReadIni("History", HistoryKey(channel, j));
    if (entry.empty()) break;
    std::string caption = "&" + std::to_string(j + 1) + ". " + EscapeAmpersands(ShortenPath(entry));
    data.HistoryAction[j]->setText(QString::fromStdString(caption));
    data.HistoryAction[j]->setVisible(true);
    ++shown;
  }
  if (shown > 0 && data.SeparatorAction != nullptr) data.SeparatorAction->setVisible(true);
}

std::string clsComFileIOProc::ShortenPath(const std::string& text) {
  // '/' never occurs inside a multi-byte UTF-8 character, so a byte search is safe.
  size_t first = text.find('/');
  if (first == std::string::npos) return text;
  size_t second = text.find('/', first + 1);
  size_t last = text.rfind('/');
  if (second == std::string::npos || second == last) return text;
  return text.substr(0, second) + "/...." + text.substr(last);
}

void clsComFileIOProc::SetTitle(const std::string& path) {
  const int channel = m_nCurrent;
  QWidget* control = m_Data[channel].TitleControl;
  if (control == nullptr) return;
  std::string title = m_Status[channel].BaseTitle;
  if (!title.empty() && !path.empty()) title += " - ";
  title += path;
  control->setWindowTitle(QString::fromStdString(title));
}
