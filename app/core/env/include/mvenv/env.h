// libmvenv.so: the environment object clsEnv, shared by the whole program:
// its paths, the Option and RawDesc settings of the program INI, the action
// table, the six display look-up-table sets and the user-function plug-ins.
#pragma once
#include <cstdint>
#include <string>

#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvenv/userfunc.h"
#include "mvimage/movrachildimg.h"
#include "mvparams/prmrecords.h"

class QAction;

// One record per FuncId.
struct ActionEntry {
  QAction* Action;       // null when the function has no action
  uint8_t Beta;          // a beta function
  uint8_t Unavailable;   // not available in this run
};

// The table part of a tag_DEPTHPRM; the environment uses only the tables.
struct tag_DISPLAYLUTSET {
  void* Lut[4];  // one locked table per channel, null when absent
  int32_t LUT_FillValue;
  int32_t LUT_Page;
  double LUT_Gain;
  double LUT_Offset;
  std::string LUT_Name;
};

class MV_CLASS_EXPORT clsEnv {
 public:
  static constexpr int kFuncCount = 71;
  static constexpr int kDisplaySets = 6;
  static constexpr int kUserFuncSlots = 4;
  static constexpr int kUserFuncEntries = 8;
  static constexpr int kFirstUserFuncId = 39;  // 39 + 8 * slot + entry

  // The program is the running executable; tests name another path, whose
  // folder then holds the INI, data/ and UserFunc/.
  clsEnv();
  explicit clsEnv(const std::string& programPath);
  ~clsEnv();
  clsEnv(const clsEnv&) = delete;
  clsEnv& operator=(const clsEnv&) = delete;

  int ReadOption();
  int WriteOption();
  int ReadRawDesc();
  int WriteRawDesc();

  // Builds set 0..5 from a display record: 0, -1 bad set, -2 unknown method,
  // -3 no memory (the set is then without tables).
  int BuildDisplayLut(int set, const tag_DEPTHPRM& record);
  // 0, -1 bad set, -3 the tables could not be freed.
  int FreeDisplayLut(int set);
  // The tables the image slots' display conversions read.
  tag_DISPLAYLUT DisplayTables() const;

  // Finds and binds up to four plug-ins in UserFunc/, in name order.
  int LoadUserFuncs();
  // Unloads every plug-in library.
  void FreeUserFuncs();
  // First activation of the main window (later calls do nothing): each
  // plug-in's Open with `host`, then the Init of each of its functions with
  // its stored block (blocks[slot][entry]); captions land in SlotCaption
  // and FuncCaption and the functions become available.
  void OpenUserFuncs(HWINDOW host, tag_OPTCOMMON (&blocks)[4][8]);
  // At close, for each opened plug-in: Term of each function, then Close.
  void CloseUserFuncs(tag_OPTCOMMON (&blocks)[4][8]);

  // The plug-in function of a FuncId (39..70), or null.
  const UserFuncEntry* UserFunc(int funcId) const;
  // The FuncId a UM_USERFUNCMSG wParam names (slot high word, entry low
  // word), or -1 when no function is there.
  int UserFuncIdOfMessage(intptr_t wParam) const;
  // Host codes of the plug-in answers: 0, 998 cancelled, 999 aborted, -999 failed.
  static int MapUserFuncResult(int32_t answer);

  // The contract's calls. Results are mapped; a missing optional entry is
  // skipped with 0. CanExec is false without the entry.
  bool UserFuncCanExec(int funcId, int type, const tag_IMAGEDESC* desc, tag_OPTCOMMON* stored) const;
  int UserFuncPrepare(int funcId, const UserFuncImage& current, const UserFuncImage& backup,
                      tag_OPTCOMMON* work) const;
  // Hands copies of the current type and descriptor; when the plug-in
  // changed them and the answer describes an image the host can make, they
  // come back in type and desc with `changed` set; an answer that does not
  // gives -999.
  int UserFuncSetSize(int funcId, int& type, tag_IMAGEDESC& desc, tag_OPTCOMMON* work, bool& changed) const;
  int UserFuncProcess(int funcId, const UserFuncImage& current, const UserFuncImage& backup,
                      tag_OPTCOMMON* work) const;
  int UserFuncPostProc(int funcId, const UserFuncImage& current, const UserFuncImage& backup,
                       tag_OPTCOMMON* work) const;
  // Null images and images without pixels (no run in progress) reach the
  // plug-in as empty triples.
  void UserFuncProcMsg(int funcId, intptr_t lParam, const UserFuncImage* current, const UserFuncImage* backup,
                       tag_OPTCOMMON* stored) const;
  // The function's SetSize behind the same check, as a plain entry address
  // (null when the function has none); valid while the plug-ins stay loaded.
  PFN_USERFUNC_SETSIZE CheckedSetSizeEntry(int funcId) const;
  // The function's ProcMsg as a plain entry address that hands images
  // without pixels over as empty triples; null when the function has none.
  PFN_USERFUNC_PROCMSG CheckedProcMsgEntry(int funcId) const;
  // Whether a SetSize answer describes an image the host can make.
  static bool ValidImageAnswer(int type, const tag_IMAGEDESC& desc);

  // Display look-up-table sets: 0 16-bit gray, 1 48-bit RGB, 2 64-bit CMYK,
  // 3 UCR, 4 BG, 5 IBG.
  tag_DISPLAYLUTSET DispLut[kDisplaySets];
  ActionEntry Actions[kFuncCount];

  // Option settings.
  int32_t DspAll;
  int32_t Grid;
  int32_t Dump;
  int32_t Beta;
  int32_t Free;
  int32_t Cross;
  int32_t Zoom;
  int32_t Stretch;  // 1 BLACKONWHITE, 2 WHITEONBLACK, 3 COLORONCOLOR
  int32_t CMYKToRGB;
  // The Stretch text as read: the mode's name in other letter case is written
  // back as the file spells it.
  std::string StretchAsRead;

  std::string IniPath;      // the program path with ".ini"
  std::string ProgramDir;
  std::string DataDir;      // ProgramDir/data
  std::string UserFuncDir;  // ProgramDir/UserFunc/

  // The tables of the display conversion, by reference into the sets: set 0,
  // the three of set 1, the four of set 2, then sets 3, 4 and 5.
  void* const* DispTable[11];

  UserFuncSlot UserFuncs[kUserFuncSlots];
  // Captions the plug-ins gave at opening (UTF-8).
  std::string SlotCaption[kUserFuncSlots];
  std::string FuncCaption[kUserFuncSlots][kUserFuncEntries];

  // Raw-file description: width, height, bitsPerSample, colourType, planar, byteOrder.
  tag_IMAGEDESC RawDesc;

 private:
  void Construct(const std::string& programPath);
  bool m_bUserFuncsOpened = false;
};
