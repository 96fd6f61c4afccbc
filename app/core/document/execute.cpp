// The execution step: the current image computed from the backup.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "mvdocument/mvrchild.h"
#include "mvimage/mvimage.h"
#include "mvwrappers/wrappers.h"
#include "slot_copy.h"

namespace {

bool IsNeighbourhood(int f) { return (f >= 11 && f <= 14) || (f >= 16 && f <= 27); }

// Functions whose success rebuilds the current display images (labeling
// rebuilds them itself, before it shows the count).
bool RebuildsDisplay(int f) { return (f >= 2 && f <= 34 && f != 6 && f != 15) || f >= kFirstUserFuncId; }

}  // namespace

void clsMvrChild::LimitWinSize(int funcId) {
  if (!IsNeighbourhood(funcId)) return;
  // Stored values reach here without a dialog when SkipNextDlg is set.
  const int largest = std::clamp(m_WorkCommon.MaxWinSize, 0, kMaxWinSize);
  m_WorkCommon.WinSize = std::clamp(m_WorkCommon.WinSize, 0, largest);
}

int clsMvrChild::Recreate(int width, int height, int bits, int colourType) {
  return MapImgError(m_pCurrent->GetMain()->CreateTypedEx(width, height, bits, colourType));
}

int clsMvrChild::Execute() {
  const int f = m_nFuncId;
  if (m_pDialog && m_WorkCommon.SkipNextDlg == 0) m_pDialog->GetParams(&m_WorkCommon, WorkRecordOf(f));
  LimitWinSize(f);
  RestoreTwoLevel();
  const int rc = f >= kFirstUserFuncId && f <= kLastFuncId ? ExecuteUserFunc(f) : ExecuteBuiltIn(f);
  if (rc != 0 || !RebuildsDisplay(f)) return rc;
  RetypeGrayTwoLevel();
  // A result the view cannot show is no success.
  if (RebuildDisplay() == -3) return MapImgError(-3);
  return 0;
}

int clsMvrChild::ExecuteBuiltIn(int f) {
  CMovraImg& cur = *m_pCurrent->GetMain();
  const CMovraImg& bak = *m_pBackup->GetMain();
  const tag_IMAGEDESC& bd = bak.GetDesc();
  auto lib = [](int rc) { return MapLibError(rc); };
  switch (f) {
    case 0:
    case 1: {
      // Entries move between the stacks: nothing is copied, nothing can fail.
      auto& from = f == 0 ? m_Undo : m_Redo;
      auto& to = f == 0 ? m_Redo : m_Undo;
      if (from.empty()) return -105;
      to.push_front(std::exchange(m_pCurrent, std::move(from.front())));
      from.pop_front();
      return 0;
    }
    case 2: return lib(FnBinaryToGray(&cur));
    case 3:
    case 4:
    case 5: {
      const tag_DEPTHPRM& r = m_Work.Depth;
      if (f == 5 && m_pDialog && m_pDialog->IsVisible() && r.Code == 2056)
        return MapImgError(FnDepthPalette(&cur, &bak, &r));
      if (f != 5 && r.OutBits != cur.GetDesc().bitsPerSample)
        if (int rc = Recreate(bd.width, bd.height, r.OutBits, bd.colourType)) return rc;
      return MapImgError(FnDepth(&cur, &bak, &m_WorkCommon, &r));
    }
    case 7:
      if (int rc = Recreate(bd.width, bd.height, bd.bitsPerSample, 0)) return rc;
      return lib(FnGrayScale(&cur, &bak));
    case 8:
      if (cur.GetDesc().channels != m_Work.ChMixer.ChNumOut)
        if (int rc = Recreate(bd.width, bd.height, bd.bitsPerSample, FnColorTypeOfChannels(m_Work.ChMixer.ChNumOut)))
          return rc;
      return lib(FnChannelMixer(&cur, &bak, &m_WorkCommon, &m_Work.ChMixer));
    case 9: return lib(FnMonoChrome(&cur, &bak, &m_Work.Mono));
    case 10: return lib(FnInverse(&cur, &bak));
    case 11: return lib(FnSmooth(&cur, &bak, &m_WorkCommon, &m_Work.Ave));
    case 12: case 13: case 14: return lib(FnRankFilter(&cur, &bak, &m_WorkCommon, &m_Work.Rank));
    case 16: case 17: case 18: case 19: case 20: case 21: case 22:
      return lib(FnEdge(&cur, &bak, &m_WorkCommon, &m_Work.Edge));
    case 23: case 24: case 25: case 26: return lib(FnMorphology(&cur, &bak, &m_WorkCommon, &m_Work.Morph));
    case 27: return lib(FnCustomFilter(&cur, &bak, &m_WorkCommon, &m_Work.Custom));
    case 28: {
      const tag_RECANVASPRM& r = m_Work.ReCanvas;
      // Compared with the current image: an earlier preview may have re-sized it.
      const tag_IMAGEDESC& cd = cur.GetDesc();
      if (cd.width != r.NewWidth || cd.height != r.NewHeight) {
        if (int rc = Recreate(r.NewWidth, r.NewHeight, bd.bitsPerSample, bd.colourType)) return rc;
        cur.SetType(bak.GetType());
      }
      return lib(FnReCanvas(&cur, &bak, &r));
    }
    case 29:
      if (m_Work.DeInterlace.Method == 0) {
        if (int rc = Recreate(bd.width, bd.height / 2, bd.bitsPerSample, bd.colourType)) return rc;
        cur.SetType(bak.GetType());
      }
      return lib(FnDeInterlace(&cur, &bak, &m_Work.DeInterlace));
    case 30: case 31: case 32: case 33: case 34: return ExecuteAffine(m_Work.Affine);
    case 35: return ExecuteLabeling();
    case 36:
      if (int rc = lib(FnHistogram(&cur, &m_WorkCommon, &m_Work.Hist))) return rc;
      if (m_pUi) m_pUi->ShowHistogram(m_hMain, cur.GetType(), m_Work.Hist);
      return 0;
    case 37:
      if (int rc = lib(FnAnalyLocation(&cur, &m_WorkCommon, &m_Work.AnalyLoc))) return rc;
      // Open from here on: the window paints and sends while it opens.
      m_bResultOpen[0] = true;
      if (!(m_pUi && m_pUi->ShowAnalyResult(m_hMain, 0, &m_Work.AnalyLoc))) {
        m_bResultOpen[0] = false;
        FreeAnalyResults(0);
      }
      return 0;
    case 38:
      if (int rc = lib(FnAnalyColor(&cur, &m_WorkCommon, &m_Work.AnalyCol))) return rc;
      if (CopySlotChecked(*m_pExtra, *m_pCurrent) != 0) {
        FreeAnalyResults(1);
        return -201;
      }
      // Open from here on: the window's first highlight comes while it opens.
      m_bResultOpen[1] = true;
      if (!(m_pUi && m_pUi->ShowAnalyResult(m_hMain, 1, &m_Work.AnalyCol))) {
        m_bResultOpen[1] = false;
        std::swap(m_pCurrent, m_pExtra);  // the measured image, without any highlight
        FreeAnalyResults(1);
        m_pExtra->Clear();
      }
      return 0;
    default: return 0;
  }
}

int clsMvrChild::ExecuteAffine(const tag_AFFINEPRM& record) {
  CMovraImg& cur = *m_pCurrent->GetMain();
  const CMovraImg& bak = *m_pBackup->GetMain();
  const tag_IMAGEDESC& bd = bak.GetDesc();
  tag_AFFINEPRM r = record;
  if (r.AutoSize) {
    r.OrgX = (bd.width - 1) * 0.5;
    r.OrgY = (bd.height - 1) * 0.5;
    int32_t w = bd.width, h = bd.height;
    // A size no image can have is refused before the current image is touched.
    tag_IMAGEDESC fits{};
    if (FnAffineSize(&w, &h, r) != 0 || MakeImageDesc(&fits, w, h, bd.bitsPerSample, bd.colourType, 4, 0, 0, 0, 0) != 0)
      return -101;
    r.OffsetX = (w - 1) * 0.5;
    r.OffsetY = (h - 1) * 0.5;
    if (int rc = Recreate(w, h, bd.bitsPerSample, bd.colourType)) return rc;
    cur.SetType(bak.GetType());
  } else if (std::memcmp(&cur.GetDesc(), &bd, sizeof bd) != 0) {
    // An earlier preview with AutoSize left another size behind.
    if (CopyImageChecked(cur, bak) != 0) return -201;
  }
  return MapLibError(FnAffine(&cur, &bak, &m_WorkCommon, &r));
}

int clsMvrChild::ExecuteLabeling() {
  const int rc = FnLabeling(m_pCurrent->GetMain(), m_pBackup->GetMain(), &m_Work.LabelCount);
  if (rc != 0) {
    const char* text = rc == -3   ? "メモリが不足しています。処理をキャンセルしました。"
                       : rc == -5 ? "処理できるラベル数を超えています。処理をキャンセルしました。"
                       : rc == -6 ? "処理できる仮ラベル数を超えています。処理をキャンセルしました。"
                                  : nullptr;
    ShowError(rc, text);
    // Shown once: the road does not show it again.
    m_bReported = true;
    return rc;
  }
  // The count is news only of labels the view can show.
  if (RebuildDisplay() == -3) return MapImgError(-3);
  char text[128];
  std::snprintf(text, sizeof text, "検出したラベルの数：%d", m_Work.LabelCount);
  ShowError(0, text);
  return 0;
}

int clsMvrChild::ExecuteUserFunc(int f) {
  MvrUserFuncCalls calls;
  if (!UserFunc(f, &calls)) return -999;
  CMovraImg& cur = *m_pCurrent->GetMain();
  if (calls.SetSize) {
    // The size is asked for the image the run started from: a preview may
    // already have given the current image the size it asks for.
    const CMovraImg& bak = *m_pBackup->GetMain();
    int32_t type = bak.GetType();
    tag_IMAGEDESC desc = bak.GetDesc();
    if (int rc = MapLibError(calls.SetSize(&type, &desc, &m_WorkCommon))) return rc;
    if (std::memcmp(&desc, &cur.GetDesc(), sizeof desc) != 0)
      if (int rc = Recreate(desc.width, desc.height, desc.bitsPerSample, desc.colourType)) return rc;
    if (type != cur.GetType()) {
      cur.SetType(type);
      for (int i = 1; i < 255 && (type == 1 || type == 8 || type == 16); ++i) {
        const auto v = static_cast<uint8_t>(type == 1 ? 0 : i);
        cur.SetPaletteEntry(i, RGBQUAD{v, v, v, 0});
      }
    }
  }
  if (calls.Process)
    if (int rc = MapLibError(CallUserFunc(calls.Process))) return rc;
  return 0;
}

int32_t clsMvrChild::CallUserFunc(MvrUserFuncRun entry) {
  CMovraImg& cur = *m_pCurrent->GetMain();
  CMovraImg& bak = *m_pBackup->GetMain();
  return entry(cur.GetType(), cur.pDesc, cur.GetBits(), bak.GetType(), bak.pDesc, bak.GetBits(), &m_WorkCommon);
}
