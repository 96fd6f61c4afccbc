// libmvfilechannel.so: the file channel clsComFileIOProc, base of the
// application controller. It runs the open and save dialogs, remembers per
// kind of file (channel) the last folder and filter in the program INI, keeps
// a recent-file list per channel there with its menu items, and sets the
// window title. Loading and saving are virtual: the controller overrides them.
#pragma once
#include <cstdint>
#include <string>

#include "mv/export.h"

class QAction;
class QWidget;

// Set-up of one channel.
struct tag_FILEIODATA {
  QAction* HistoryAction[10]{};  // recent-file items in order; the first null ends them
  QAction* SeparatorAction = nullptr;  // shown while a recent file is listed
  QWidget* TitleControl = nullptr;     // its title at set-up is the base title
  std::string NewFileName;             // kept with the set-up, unused by the channel
  std::string DefaultExt;              // without the dot
  std::string Filter;                  // "name|pattern|name|pattern..."
  int32_t Mode = 0;                    // 0 open and save, 1 open only, 2 save only
  uint8_t FileMustExist = 0;
  std::string PathKey;                 // key under [DialogPath]
  std::string FilterKey;               // key under [DialogFilter]
  std::string ThirdKey;                // unused by the channel
  std::string DefaultPath;             // folder when [DialogPath] has no entry
  int32_t DefaultFilterIndex = 0;      // when [DialogFilter] has no positive entry
};

// State of one channel.
struct tag_FILEIOSTATUS {
  std::string FileName;         // current file, empty for none
  std::string BaseTitle;
  std::string DefaultSaveName;  // SaveAsCurrent's name when there is no current file
  uint8_t Opened = 0;           // 1 after a successful load or save
  uint8_t Modified = 0;
  uint8_t Modified2 = 0;
  int32_t Reserved = 0;
};

// What the load and save operations get.
struct tag_FILEINFO {
  std::string Path;
  std::string Folder;
  int32_t FilterIndex = 0;  // 1-based
};

class MV_CLASS_EXPORT clsComWinProc {
 public:
  virtual ~clsComWinProc();
};

// Results: 0 success, 999 cancelled by the user, -101 bad channel, -202 bad
// set-up argument, -503 the channel has no such dialog, -702 the channel's
// mode forbids it; the load and save codes pass through.
class MV_CLASS_EXPORT clsComFileIOProc : public clsComWinProc {
 public:
  static constexpr int kMaxChannels = 10;
  static constexpr int kMaxHistory = 10;
  // What a missing key of the program INI reads as; a key holding it counts as missing.
  static constexpr const char* kNoEntry = "NOENTRY";

  clsComFileIOProc();
  ~clsComFileIOProc() override;
  clsComFileIOProc(const clsComFileIOProc&) = delete;
  clsComFileIOProc& operator=(const clsComFileIOProc&) = delete;

  // Placeholder: shows "仮想関数" and returns -999.
  virtual int Reserved1();
  // Loads or saves the file; the placeholders check the file and return -999.
  virtual int LoadFile(int channel, tag_FILEINFO& info);
  virtual int SaveFile(int channel, tag_FILEINFO& info);
  virtual int Reserved4();
  // The user picked another filter; the toolkit dialog reports no such change,
  // so nothing calls these.
  virtual void OnOpenTypeChange(int channel, void* dialog);
  virtual void OnSaveTypeChange(int channel, void* dialog);
  // Brings the modified flags up to date before the save-changes question.
  virtual void SetModified(int channel);
  // The save the question's Yes runs: to the current file without a dialog,
  // or SaveAsCurrent when there is none.
  virtual int SaveCurrent(int channel);

  void SetOwner(QWidget* owner) { m_pOwner = owner; }
  int SetIniPath(const char* path);
  int SetupChannels(const tag_FILEIODATA* data, int count);

  std::string GetFileName(int channel) const;
  int SetFileName(int channel, const std::string& path);
  int SetFilter(int channel, const std::string& filter);
  std::string GetDialogPath(int channel) const;
  int SetDialogPath(int channel, const std::string& folder);
  int GetDialogFilter(int channel) const;
  int SetDialogFilter(int channel, int index);

  int OpenCurrentDialog(int channel);
  int OpenDialog(int channel, const tag_FILEINFO& info);
  int OpenFile(int channel, const tag_FILEINFO& info);
  int OpenHistory(int channel, int n);
  int SaveDialog(int channel, const tag_FILEINFO& info);
  int SaveAsCurrent(int channel);

  // On the current channel.
  int Load(const tag_FILEINFO& info);
  int Save(const tag_FILEINFO& info);
  void AddHistory();
  void UpdateHistoryMenu();
  void SetTitle(const std::string& path);
  int QuerySave();

  // The middle folders of a path of three or more levels become "....":
  // "/images/2004/may/a.bmp" -> "/images/..../a.bmp".
  static std::string ShortenPath(const std::string& text);

  // Entry n of a channel's recent-file list; empty when missing.
  std::string HistoryEntry(int channel, int n) const;
  const tag_FILEIOSTATUS* Status(int channel) const;
  const tag_FILEIODATA* Setup(int channel) const;
  int CurrentChannel() const { return m_nCurrent; }
  int ChannelCount() const { return m_nCount; }

 protected:
  // The channel's dialog: exists by mode and keeps the index last chosen in it.
  struct DialogState {
    bool exists = false;
    int filterIndex = 1;
  };

  bool ValidChannel(int channel) const { return channel >= 0 && channel < m_nCount; }
  std::string ReadIni(const char* section, const std::string& key) const;
  void UpdateHistoryMenuOf(int channel);
  int RunDialog(int channel, const tag_FILEINFO& info, bool save);
  int Transfer(const tag_FILEINFO& info, bool save);
  tag_FILEINFO InfoFor(int channel, const std::string& path) const;

  QWidget* m_pOwner = nullptr;
  // false: the save operation asks before replacing a file, for the name it
  // settles (and records in info.Path), so the save dialog does not ask.
  bool m_bConfirmOverwrite = true;
  DialogState m_OpenDialog[kMaxChannels];
  DialogState m_SaveDialog[kMaxChannels];
  tag_FILEIODATA m_Data[kMaxChannels];
  tag_FILEIOSTATUS m_Status[kMaxChannels];
  int32_t m_nCurrent = 0;
  int32_t m_nCount = 0;
  std::string m_IniPath;
};
