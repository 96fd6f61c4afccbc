// clsMvrChild: states, enable tests, the road of a function, undo entries,
// previews, plug-in messages and display rebuilds.
#include "mvdocument/mvrchild.h"

#include <cstring>
#include <utility>

#include "mvparams/lutset.h"
#include "mvplatform/usermessages.h"
#include "slot_copy.h"

namespace {

// Shows the busy cursor for a scope.
class BusyScope {
 public:
  explicit BusyScope(IMvrDocUi* ui) : ui_(ui) {
    if (ui_) ui_->SetBusy(true);
  }
  ~BusyScope() {
    if (ui_) ui_->SetBusy(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  IMvrDocUi* ui_;
};

}  // namespace

clsMvrChild::clsMvrChild(HWINDOW mainWindow, clsMovraPrm& prm, IMvrDocEnv* env, IMvrDocUi* ui)
    : m_hMain(mainWindow),
      m_Prm(prm),
      m_pEnv(env),
      m_pUi(ui),
      m_pCurrent(std::make_unique<CMovraChildImg>()),
      m_pBackup(std::make_unique<CMovraChildImg>()),
      m_pExtra(std::make_unique<CMovraChildImg>()) {}

clsMvrChild::~clsMvrChild() {
  CloseResultForms();
  m_pDialog.reset();
  FnFreeLutSet(m_Work.Depth.Lut);
  FreeHistogram();
}

int clsMvrChild::CurrentType() const { return m_pCurrent->GetMain()->GetType(); }

int clsMvrChild::StartType() const {
  const CMovraImg& backup = *m_pBackup->GetMain();
  return backup.HasImage() ? backup.GetType() : CurrentType();
}

bool clsMvrChild::IsIdle() const { return m_nFuncId == kNoFunction && !m_bResultOpen[0] && !m_bResultOpen[1]; }

bool clsMvrChild::IsReady() const { return IsIdle() && m_pCurrent->GetMain()->HasImage(); }

bool clsMvrChild::CanUseImage() const { return m_pCurrent->GetMain()->HasImage() && m_nFuncId == kNoFunction; }

bool clsMvrChild::UserFunc(int funcId, MvrUserFuncCalls* calls) const {
  if (m_pEnv == nullptr || funcId < kFirstUserFuncId || funcId > kLastFuncId) return false;
  const int n = funcId - kFirstUserFuncId;
  *calls = MvrUserFuncCalls{};
  return m_pEnv->UserFuncCalls(n / 8, n % 8, calls);
}

bool clsMvrChild::CanExecute(int funcId) const {
  const CMovraImg& img = *m_pCurrent->GetMain();
  const tag_IMAGEDESC& d = img.GetDesc();
  const int type = img.GetType();
  const bool ready = IsReady();
  switch (funcId) {
    case 0: return IsIdle() && !m_Undo.empty();
    case 1: return IsIdle() && !m_Redo.empty();
    case 2: case 23: case 24: case 25: case 26: case 35: return ready && type == 1;
    case 3: return ready && d.bitsPerSample == 8 && type != 1;
    case 4: return ready && d.bitsPerSample == 16;
    case 5: case 8: return ready && type != 1;
    case 7: return ready && d.channels > 1;
    case 9: return ready && type == 8;
    case 10: case 28: case 29: case 30: case 31: case 32: case 33: case 34: case 36: return ready;
    case 37: case 38: return ready && d.colourType == 0 && type != 16;
    default: break;
  }
  if ((funcId >= 11 && funcId <= 22) || funcId == 27) return funcId != 15 && ready && d.colourType == 0 && type != 1;
  if (funcId >= kFirstUserFuncId && funcId <= kLastFuncId && ready) {
    MvrUserFuncCalls calls;
    if (!UserFunc(funcId, &calls) || calls.CanExec == nullptr) return false;
    const int n = funcId - kFirstUserFuncId;
    return calls.CanExec(type, &d, &m_Prm.UserCommon[n / 8][n % 8]) != 0;
  }
  return false;
}

namespace {
// Tag 4 (conversion to 8 bits) on a two-level image is the conversion to gray.
int FuncOfTag(int tag, int currentType) {
  const int funcId = tag & 0xFF;
  return funcId == 4 && currentType == 1 ? 2 : funcId;
}
// The histogram and the measurements only read the image.
bool LeavesImageAlone(int funcId) { return funcId >= 36 && funcId <= 38; }
}  // namespace

bool clsMvrChild::ActionUpdate(int tag) const { return CanExecute(FuncOfTag(tag, CurrentType())); }

int clsMvrChild::ActionExecute(int tag) {
  const int funcId = FuncOfTag(tag, CurrentType());
  if (!CanExecute(funcId)) {
    // A refusal touches nothing: a run may be in progress around this call.
    ShowError(-105);
    return -105;
  }
  BusyScope busy(m_pUi);
  m_nFuncId = funcId;
  m_bReported = false;
  m_bRetyped = false;
  m_TwoLevelPalette.reset();
  bool backedUp = false;
  int rc = ExchangeParams(0);
  // Undo and redo move stack entries: their backup would only be discarded.
  if (rc == 0 && funcId > 1) {
    rc = TakeBackup(funcId);
    backedUp = rc == 0;
  }
  if (rc == 0) rc = ShowOptionDlg();
  if (rc == 0) {
    try {
      rc = Execute();
    } catch (...) {
      rc = -999;
    }
  }
  if (rc == 0) {
    rc = ExchangeParams(1);
    if (rc == 0) PushUndo(m_pBackup);
    if (rc == 0 && !LeavesImageAlone(funcId)) Modified = true;
  }
  if (rc != 0) {
    if (rc != 998 && !m_bReported) ShowError(rc);
    if (backedUp) {
      // The backup becomes the current image again; no copy to fail.
      std::swap(m_pCurrent, m_pBackup);
      // Plug-in clean-ups still see the source in the backup.
      if (funcId >= kFirstUserFuncId) CopySlotChecked(*m_pBackup, *m_pCurrent);
    }
  }
  FinishProcess();
  m_TwoLevelPalette.reset();
  if (!m_pBackup) m_pBackup = std::make_unique<CMovraChildImg>();
  m_pBackup->Clear();
  m_nFuncId = kNoFunction;
  return rc;
}

namespace {
// Functions that write every pixel of the current image, at its size, from
// the backup, and show nothing before they do.
bool RewritesEveryPixel(int funcId) { return funcId == 10; }
}  // namespace

int clsMvrChild::TakeBackup(int funcId) {
  if (!RewritesEveryPixel(funcId)) return CopySlotChecked(*m_pBackup, *m_pCurrent) == 0 ? 0 : -201;
  // The current slot itself becomes the backup, and the new current image a
  // block laid out like it: a copy of the pixels would only be overwritten.
  auto next = std::make_unique<CMovraChildImg>();
  const CMovraImg& main = *m_pCurrent->GetMain();
  if (next->GetMain()->CopyAllButPixels(main) != 0) return -201;
  next->GetMain()->SetType(main.GetType());
  std::memcpy(*next->ppInfoText, m_pCurrent->GetInfoText(), CMovraChildImg::kInfoTextBytes);
  m_pBackup = std::exchange(m_pCurrent, std::move(next));
  return 0;
}

int clsMvrChild::PushUndo(Slot& slot) {
  const int f = m_nFuncId;
  if (f > kLastFuncId || f == 0 || f == 1 || f == 6 || f == 36 || f == 37 || f == 38) return 997;
  m_Redo.clear();
  while (m_Undo.size() >= kMaxUndoEntries) m_Undo.pop_back();
  m_Undo.push_front(std::exchange(slot, std::make_unique<CMovraChildImg>()));
  return 0;
}

int clsMvrChild::RunPreview() {
  if (m_nFuncId == kNoFunction) {
    ShowError(-504, "画像処理は実行されていません。プレビュー表示はキャンセルします。");
    return -504;
  }
  BusyScope busy(m_pUi);
  const tag_IMAGEDESC before = m_pCurrent->GetMain()->GetDesc();
  const int typeBefore = CurrentType();
  int rc;
  try {
    rc = Execute();
  } catch (...) {
    rc = -999;
  }
  // The status bar and the pixel-value window follow the type on show.
  if (CurrentType() != typeBefore) {
    m_pCurrent->MakeInfoText();
    SendToMain(UM_IMAGECHANGED);
  }
  // The view lays itself out for the size on show, also a failed run's.
  const tag_IMAGEDESC& after = m_pCurrent->GetMain()->GetDesc();
  if (after.width != before.width || after.height != before.height) SendToMain(UM_IMAGERESIZED, 0);
  if (rc == 0)
    SendToMain(UM_REFRESHVIEW, 0);
  else
    ShowError(rc);
  return rc;
}

int clsMvrChild::RelayUserFuncMsg(intptr_t wParam, intptr_t lParam) {
  const int slot = static_cast<int>((static_cast<uintptr_t>(wParam) >> 16) & 0xFFFF);
  const int entry = static_cast<int>(static_cast<uintptr_t>(wParam) & 0xFFFF);
  if (slot > 3 || entry > 7) return 0;
  MvrUserFuncCalls calls;
  const int funcId = kFirstUserFuncId + 8 * slot + entry;
  if (!UserFunc(funcId, &calls) || calls.ProcMsg == nullptr) return 0;
  BusyScope busy(m_pUi);
  CMovraImg& cur = *m_pCurrent->GetMain();
  CMovraImg& bak = *m_pBackup->GetMain();
  // A failing ProcMsg is not reported.
  MapLibError(calls.ProcMsg(lParam, cur.GetType(), cur.pDesc, cur.GetBits(), bak.GetType(), bak.pDesc,
                            bak.GetBits(), &m_Prm.UserCommon[slot][entry]));
  return 0;
}

int clsMvrChild::RebuildDisplay() {
  return m_pCurrent->MakeDisplay(m_pEnv ? m_pEnv->DisplayTables() : tag_DISPLAYLUT{});
}

void clsMvrChild::RefreshAllDisplays() {
  BusyScope busy(m_pUi);
  const tag_DISPLAYLUT tables = m_pEnv ? m_pEnv->DisplayTables() : tag_DISPLAYLUT{};
  m_pCurrent->MakeDisplay(tables);
  for (auto& e : m_Redo) e->MakeDisplay(tables);
  for (auto& e : m_Undo) e->MakeDisplay(tables);
  SendToMain(UM_REFRESHVIEW, 0);
}

int clsMvrChild::SetCurrentImage(const CMovraImg& image) {
  if (int rc = CopyImageChecked(*m_pCurrent->GetMain(), image)) return MapImgError(rc);
  RebuildDisplay();
  m_pCurrent->MakeInfoText();
  return 0;
}

void clsMvrChild::SendToMain(unsigned message, intptr_t lParam) const { SendMessage(m_hMain, message, 0, lParam); }
