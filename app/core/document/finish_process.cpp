// The clean-up step at the end of every run, and the release of results.
#include <utility>

#include "mvanalisys.h"
#include "mvdocument/mvrchild.h"
#include "mvparams/lutset.h"
#include "mvplatform/memblock.h"
#include "mvplatform/usermessages.h"
#include "mvwrappers/wrappers.h"
#include "slot_copy.h"

namespace {

// What the clean-up of a function refreshes.
struct Refresh {
  bool info, changed, resized, view;
};

Refresh RefreshOf(int f) {
  if (f == 0 || f == 1) return {false, true, true, true};
  if ((f >= 2 && f <= 5) || f == 7 || f == 8 || f == 9 || f == 35) return {true, true, false, true};
  if ((f >= 10 && f <= 27 && f != 15) || f == 37) return {false, false, false, true};
  if ((f >= 28 && f <= 34) || (f >= kFirstUserFuncId && f <= kLastFuncId)) return {true, true, true, true};
  return {false, false, false, false};
}

}  // namespace

int clsMvrChild::FinishProcess() {
  const int f = m_nFuncId;
  m_pStoreCommon = nullptr;
  m_pStoreRecord = nullptr;
  m_pDialog.reset();
  if (f >= 3 && f <= 5) FnFreeLutSet(m_Work.Depth.Lut);
  if (f == 36) FreeHistogram();
  int rc = 0;
  MvrUserFuncCalls calls;
  if (f >= kFirstUserFuncId && f <= kLastFuncId && UserFunc(f, &calls) && calls.PostProc) {
    rc = MapLibError(CallUserFunc(calls.PostProc));
  }
  // The image may have changed size: the windows are refreshed whatever the
  // plug-in's clean-up answered.
  Refresh r = RefreshOf(f);
  // A result that became gray changes what the status bar and the
  // pixel-value window show, whatever the function.
  if (m_bRetyped) r.info = r.changed = true;
  if (r.info) m_pCurrent->MakeInfoText();
  if (r.changed) SendToMain(UM_IMAGECHANGED);
  if (r.resized) SendToMain(UM_IMAGERESIZED, 0);
  if (r.view) SendToMain(UM_REFRESHVIEW, 0);
  return rc;
}

void clsMvrChild::FreeHistogram() {
  for (auto& table : m_Work.Hist.table) {
    if (table == nullptr) continue;
    if (HMEMBLOCK block = MemHandle(table)) {
      MemUnlock(block);
      MemFree(block);
    }
    table = nullptr;
  }
}

void clsMvrChild::FreeAnalyResults(int kind) {
  if (kind == 0) ANALY_FreeByLocationBuffer(m_Work.AnalyLoc.Result);
  else ANALY_FreeByColorBuffer(m_Work.AnalyCol.Result);
}

int clsMvrChild::ReleaseResultForm(intptr_t, intptr_t lParam) {
  if (lParam != 0 && lParam != 1) {
    ShowError(-101, "フォームの形式が不明です。確保したメモリを解放できません。");
    return -1;
  }
  const int kind = static_cast<int>(lParam);
  if (!m_bResultOpen[kind]) return 0;
  if (kind == 1) {
    // The image as it was measured, without the highlight.
    std::swap(m_pCurrent, m_pExtra);
    m_pExtra->Clear();
  }
  SendToMain(UM_REFRESHVIEW, 0);
  FreeAnalyResults(kind);
  m_bResultOpen[kind] = false;
  if (m_pUi) m_pUi->CloseAnalyResult(kind);
  return 0;
}

int clsMvrChild::HighlightValue(intptr_t wParam, intptr_t lParam) {
  if (!m_bResultOpen[1]) {
    ShowError(-503, "特徴量画面が表示されていません。");
    return -503;
  }
  if (CopySlotChecked(*m_pCurrent, *m_pExtra) != 0) {
    ShowError(-201);
    return -201;
  }
  FnHighlightPalette(m_pCurrent->GetMain(), static_cast<int>(wParam), static_cast<int>(lParam));
  RebuildDisplay();
  SendToMain(UM_REFRESHVIEW, 0);
  return 0;
}

void clsMvrChild::ClearStacks() {
  m_Undo.clear();
  m_Redo.clear();
}

void clsMvrChild::CloseResultForms() {
  // Released here at once rather than through the window's posted message,
  // which may never be delivered at program end.
  for (int kind : {0, 1})
    if (m_bResultOpen[kind]) ReleaseResultForm(0, kind);
}
