// The options step: the function's dialog, or the plug-in's Prepare entry.
#include "mvdocument/mvrchild.h"
#include "slot_copy.h"

namespace {

bool HasOptionDlg(int f) {
  return (f >= 3 && f <= 5) || f == 8 || f == 9 || f == 11 || (f >= 12 && f <= 14) || (f >= 16 && f <= 22) ||
         (f >= 26 && f <= 34) || f == 37 || f == 38;
}

const char* CaptionOf(int f) {
  switch (f) {
    case 12: return "最小値フィルタ オプション";
    case 13: return "最大値フィルタ オプション";
    case 14: return "中間値フィルタ オプション";
    case 16: return "ロバーツフィルタ オプション";
    case 17: return "プレウイットフィルタ オプション";
    case 18: return "ソーベルフィルタ オプション";
    case 19: return "ラプラシアンフィルタ オプション";
    case 20: return "ロビンソンフィルタ オプション";
    case 21: return "プレウイット（テンプレート型）フィルタ オプション";
    case 22: return "キルシュフィルタ オプション";
    default: return nullptr;
  }
}

}  // namespace

int clsMvrChild::ShowOptionDlg() {
  const int f = m_nFuncId;
  if (f >= kFirstUserFuncId && f <= kLastFuncId) {
    MvrUserFuncCalls calls;
    if (!UserFunc(f, &calls) || calls.Prepare == nullptr) return 0;
    return MapLibError(CallUserFunc(calls.Prepare));
  }
  if (!HasOptionDlg(f) || m_WorkCommon.SkipNextDlg != 0 || m_pUi == nullptr) return 0;
  const MvrOptionDlgRequest request{f,
                                    m_hMain,
                                    &m_WorkCommon,
                                    WorkRecordOf(f),
                                    m_pBackup->GetMain()->GetDesc().channels,
                                    f >= 30 && f <= 33 ? f - 30 : 0,
                                    CaptionOf(f)};
  m_pDialog = m_pUi->CreateOptionDlg(request);
  // Until a function has its dialog it runs with its stored parameters.
  if (!m_pDialog) return 0;
  if (m_pDialog->ShowModal() != 1) return 998;
  if (f >= 3 && f <= 5 && m_Work.Depth.Code == 2056) {
    // The tone preview changed only the palette: start again from the backup.
    if (CopySlotChecked(*m_pCurrent, *m_pBackup) != 0) return -201;
  }
  return 0;
}
