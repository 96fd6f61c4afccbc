// What the document needs from its surroundings: the environment object
// (display tables and the plug-in entries) and the user interface (option
// dialogs, the histogram and measurement windows, the busy cursor). Both are
// small interfaces so the document runs and is tested without a window.
#pragma once
#include <cstdint>
#include <memory>

#include "mv/imagedesc.h"
#include "mv/optcommon.h"
#include "mvimage/movrachildimg.h"
#include "mvplatform/window.h"

struct tag_HISTDATA;

// The entry points of one plug-in function that the document calls; null
// where the plug-in does not export one.
extern "C" {
typedef int32_t (*MvrUserFuncCanExec)(int32_t type, const tag_IMAGEDESC* desc, tag_OPTCOMMON* stored);
typedef int32_t (*MvrUserFuncRun)(int32_t type, tag_IMAGEDESC* desc, void* bits, int32_t backupType,
                                  tag_IMAGEDESC* backupDesc, void* backupBits, tag_OPTCOMMON* work);
typedef int32_t (*MvrUserFuncSetSize)(int32_t* type, tag_IMAGEDESC* desc, tag_OPTCOMMON* work);
typedef int32_t (*MvrUserFuncProcMsg)(intptr_t lParam, int32_t type, tag_IMAGEDESC* desc, void* bits,
                                      int32_t backupType, tag_IMAGEDESC* backupDesc, void* backupBits,
                                      tag_OPTCOMMON* stored);
}
struct MvrUserFuncCalls {
  MvrUserFuncCanExec CanExec = nullptr;
  MvrUserFuncRun Prepare = nullptr;
  MvrUserFuncSetSize SetSize = nullptr;
  MvrUserFuncRun Process = nullptr;  // null: no function in this entry
  MvrUserFuncRun PostProc = nullptr;
  MvrUserFuncProcMsg ProcMsg = nullptr;
};

// The environment object as the document sees it.
class IMvrDocEnv {
 public:
  virtual ~IMvrDocEnv() = default;
  // The display tables the slots' display images are built from.
  virtual tag_DISPLAYLUT DisplayTables() const = 0;
  // The entries of plug-in slot 0..3, entry 0..7; false for an empty entry.
  virtual bool UserFuncCalls(int slot, int entry, MvrUserFuncCalls* calls) const = 0;
};

// An open option dialog (modal).
class IMvrOptionDlg {
 public:
  virtual ~IMvrOptionDlg() = default;
  // Runs the dialog; 1 for OK. Previews reach the document as UM_PREVIEW.
  virtual int ShowModal() = 0;
  // The records as the dialog shows them now.
  virtual void GetParams(tag_OPTCOMMON* block, void* record) = 0;
  virtual bool IsVisible() const = 0;
};

// What a function's dialog is created with (its SetParams arguments).
struct MvrOptionDlgRequest {
  int funcId;
  HWINDOW owner;
  tag_OPTCOMMON* block;   // the document's working block
  void* record;           // the working record of the function's kind
  int channels;           // channel mixer: channels of the backup image
  int mode;               // coordinate dialog: 0 resize, 1 rotation, 2 and 3 skews
  const char* caption;    // rank and edge dialogs; else null
};

// The user interface as the document sees it.
class IMvrDocUi {
 public:
  virtual ~IMvrDocUi() = default;
  // The function's option dialog, or null while the function has none: it
  // then runs with its stored parameters.
  virtual std::unique_ptr<IMvrOptionDlg> CreateOptionDlg(const MvrOptionDlgRequest& request) = 0;
  // The histogram window, shown modally.
  virtual void ShowHistogram(HWINDOW owner, int imageType, const tag_HISTDATA& data) = 0;
  // A measurement result window (kind 0 projections, 1 features), modeless;
  // true when a window now shows (and holds) the record's results. The
  // document counts the window as open while this runs: the window's first
  // highlight arrives before it returns.
  virtual bool ShowAnalyResult(HWINDOW owner, int kind, void* record) = 0;
  // The result window of that kind goes: deleted, without reporting back.
  virtual void CloseAnalyResult(int /*kind*/) {}
  // Hourglass cursor on and off.
  virtual void SetBusy(bool busy) = 0;
};
