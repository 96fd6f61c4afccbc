// clsMvrChild: the document. It holds the image the user works on in three
// slots (current, backup, extra), the undo and redo stacks and the running
// function, and runs every processing function through one road: enable
// test, parameters, backup, options, execution, undo entry, clean-up.
// Messages to the main window go through SendMessage.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mv/export.h"
#include "mv/optcommon.h"
#include "mvcolor.h"
#include "mvdocument/docservices.h"
#include "mvimage/movrachildimg.h"
#include "mvparams/movraprm.h"
#include "mvplatform/window.h"

constexpr int kNoFunction = 255;
constexpr size_t kMaxUndoEntries = 5;

// The running function's own records. Each kind has its own room, so no run
// ever sees (or frees) what another kind left behind.
struct MvrWorkRecords {
  tag_DEPTHPRM Depth;  // owns its look-up tables while a depth run is in progress
  tag_CHMIXPRM ChMixer{};
  tag_MONOPRM Mono{};
  tag_AVEPRM Ave{};
  tag_RANKPRM Rank{};
  tag_EDGEPRM Edge{};
  tag_MORPHPRM Morph{};
  tag_CUSTOMPRM Custom;
  tag_RECANVASPRM ReCanvas{};
  tag_DEINTERPRM DeInterlace{};
  tag_AFFINEPRM Affine{};
  tag_ANALYLOCPRM AnalyLoc{};
  tag_ANALYCOLPRM AnalyCol{};
  tag_HISTDATA Hist{};
  int32_t LabelCount = 0;
};

// The image as the view shows it: zoom (1024 = 1:1), scroll positions and
// client size in view pixels, and the visible image columns [left, right)
// and rows [top, bottom).
struct MvrViewArea {
  int zoom, hScroll, vScroll, clientWidth, clientHeight;
  int left, top, right, bottom;
};

// A step line over the view, in client pixels, in one colour (0xRRGGBB).
struct MvrCurve {
  uint32_t rgb;
  std::vector<std::pair<int, int>> points;
};

class MV_CLASS_EXPORT clsMvrChild {
 public:
  using Slot = std::unique_ptr<CMovraChildImg>;

  // `mainWindow` receives UM_IMAGECHANGED, UM_IMAGERESIZED and UM_REFRESHVIEW
  // and owns the dialogs. `env` may be null (no plug-ins, no display tables).
  clsMvrChild(HWINDOW mainWindow, clsMovraPrm& prm, IMvrDocEnv* env, IMvrDocUi* ui);
  virtual ~clsMvrChild();
  clsMvrChild(const clsMvrChild&) = delete;
  clsMvrChild& operator=(const clsMvrChild&) = delete;

  // States.
  bool IsIdle() const;
  bool IsReady() const;
  bool CanUseImage() const;
  bool CanExecute(int funcId) const;

  // The road of one function; `tag` is the action's tag (its FuncId). The
  // run's result: 0, 998 cancelled, or the code that was shown.
  int ActionExecute(int tag);
  // The enabled state of an action with this tag.
  bool ActionUpdate(int tag) const;
  // UM_PREVIEW: re-runs the running function from the backup.
  int RunPreview();
  // UM_USERFUNCMSG: hands lParam to the plug-in function's ProcMsg entry.
  int RelayUserFuncMsg(intptr_t wParam, intptr_t lParam);
  // Rebuilds the display images of the current slot and every stack entry.
  void RefreshAllDisplays();
  // Moves the slot to the front of the undo stack (it is left empty); 997
  // and nothing changes for functions that leave no undo entry.
  int PushUndo(Slot& slot);
  // UM_RESULTCLOSED: the result window of lParam (0 projections, 1
  // features) has closed: its arrays are freed; the feature view also
  // brings the current image back from the extra slot. -1 for another lParam.
  int ReleaseResultForm(intptr_t wParam, intptr_t lParam);
  // UM_HIGHLIGHTVALUE: the measured image with gray value wParam (-1 none)
  // highlighted, on a reversed ramp when lParam is 1.
  int HighlightValue(intptr_t wParam, intptr_t lParam);
  // Closes the open result windows as if the user had closed them: arrays
  // freed, the measured image back, the windows deleted (program end).
  void CloseResultForms();
  // The projection curves while the projection window is open, else none:
  // column projections rise from the bottom of the visible image, row
  // projections run right from the view's left edge; the largest value of
  // each reaches a quarter of the visible height or width.
  std::vector<MvrCurve> ProjectionCurves(const MvrViewArea& view) const;
  // Empties both stacks (a new image was imported).
  void ClearStacks();
  // The paste action's enable test, with the clipboard state as the caller caches it.
  bool CanPaste(bool clipboardHasDib) const { return IsIdle() && clipboardHasDib; }

  // Messages: "%s(%d)" in the information box, then `below` where given;
  // 998 with its own text.
  void ShowError(int code, const char* text = nullptr, const std::string& below = {});
  static int MapImgError(int code);
  static int MapLibError(int code);
  static const char* ErrorText(int code);

  // Per-function steps (the running FuncId picks the row).
  int ExchangeParams(int direction);
  int ShowOptionDlg();
  int Execute();
  int FinishProcess();

  // Accessors.
  // The slots move between the document's places (undo, redo, restore):
  // read them through these each time, never keep the pointers.
  CMovraChildImg* Current() const { return m_pCurrent.get(); }
  CMovraChildImg* CurrentSlot() const { return m_pCurrent.get(); }
  // The current image's type (total bits per pixel).
  int CurrentType() const;
  // The type of the image the running function started from: the backup's
  // once the run has taken it, since previews may change the current image.
  // It picks the depth record of FuncId 3 to 5 for every step of the run.
  int StartType() const;
  // The image that leaves the program (save, copy): while the feature view
  // shows its highlight in the current slot, the measured image it brings
  // back on close.
  CMovraChildImg* OutputSlot() const { return m_bResultOpen[1] ? m_pExtra.get() : m_pCurrent.get(); }
  CMovraChildImg* Backup() const { return m_pBackup.get(); }
  CMovraChildImg* Extra() const { return m_pExtra.get(); }
  // A new image for the current slot (the front ends' way in); the display
  // and information text are rebuilt.
  int SetCurrentImage(const CMovraImg& image);
  int RunningFuncId() const { return m_nFuncId; }
  size_t UndoCount() const { return m_Undo.size(); }
  size_t RedoCount() const { return m_Redo.size(); }
  const std::deque<Slot>& UndoStack() const { return m_Undo; }
  const std::deque<Slot>& RedoStack() const { return m_Redo; }
  const tag_OPTCOMMON& WorkCommon() const { return m_WorkCommon; }
  const MvrWorkRecords& WorkRecords() const { return m_Work; }
  std::string FileName;
  // The current image differs from its file: set by every run that changes
  // it (undo and redo included) and by a paste or capture, cleared by a
  // successful open or save. The save-changes question asks only then.
  bool Modified = false;

 private:
  void SendToMain(unsigned message, intptr_t lParam = 0) const;
  // backup := current, or -201 when it cannot be had.
  int TakeBackup(int funcId);
  void* WorkRecordOf(int funcId);
  int ExecuteBuiltIn(int funcId);
  int ExecuteUserFunc(int funcId);
  int ExecuteAffine(const tag_AFFINEPRM& record);
  int ExecuteLabeling();
  int Recreate(int width, int height, int bits, int colourType);
  // The current slot's display images: 0, -3 without memory for them, or
  // another code of the slot's conversion (no display tables).
  int RebuildDisplay();
  void LimitWinSize(int funcId);
  // A two-level result holding other values than 0 and 255 becomes 8-bit
  // gray, as the conversion to gray makes it; its palette is kept until the
  // next execution of the run starts, which gives it back first.
  void RetypeGrayTwoLevel();
  void RestoreTwoLevel();
  void FreeHistogram();
  void FreeAnalyResults(int kind);
  bool UserFunc(int funcId, MvrUserFuncCalls* calls) const;
  // A plug-in entry with the current and backup triples and the working block.
  int32_t CallUserFunc(MvrUserFuncRun entry);

  HWINDOW m_hMain;
  clsMovraPrm& m_Prm;
  IMvrDocEnv* m_pEnv;
  IMvrDocUi* m_pUi;
  Slot m_pCurrent;
  Slot m_pBackup;
  Slot m_pExtra;
  int m_nFuncId = kNoFunction;
  std::unique_ptr<IMvrOptionDlg> m_pDialog;  // the running function's dialog
  bool m_bResultOpen[2] = {false, false};     // projections, features
  tag_OPTCOMMON m_WorkCommon{};
  MvrWorkRecords m_Work;
  tag_OPTCOMMON* m_pStoreCommon = nullptr;
  void* m_pStoreRecord = nullptr;
  bool m_bReported = false;  // the running step has shown its failure itself
  std::optional<std::array<RGBQUAD, 256>> m_TwoLevelPalette;  // of the retyped current image
  bool m_bRetyped = false;  // the run changed the current image's type to gray
  std::deque<Slot> m_Undo;
  std::deque<Slot> m_Redo;
};
