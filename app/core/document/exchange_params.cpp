// Parameter exchange between the parameter store and the working copies.
#include <algorithm>
#include <cstring>

#include "mvdocument/mvrchild.h"
#include "mvparams/lutset.h"

// Picks the record kind from the function id and the start type, so one FuncId can reach different
// working records depending on the image the run began from; null for kind None, which CopyRecord
// treats as nothing to copy.
void* clsMvrChild::WorkRecordOf(int funcId) {
  switch (clsMovraPrm::RecordKindOf(funcId, StartType())) {
    case PrmRecordKind::Depth: return &m_Work.Depth;
    case PrmRecordKind::ChMixer: return &m_Work.ChMixer;
    case PrmRecordKind::Mono: return &m_Work.Mono;
    case PrmRecordKind::Ave: return &m_Work.Ave;
    case PrmRecordKind::Rank: return &m_Work.Rank;
    case PrmRecordKind::Edge: return &m_Work.Edge;
    case PrmRecordKind::Morph: return &m_Work.Morph;
    case PrmRecordKind::Custom: return &m_Work.Custom;
    case PrmRecordKind::ReCanvas: return &m_Work.ReCanvas;
    case PrmRecordKind::DeInterlace: return &m_Work.DeInterlace;
    case PrmRecordKind::Affine: return &m_Work.Affine;
    case PrmRecordKind::AnalyLoc: return &m_Work.AnalyLoc;
    case PrmRecordKind::AnalyCol: return &m_Work.AnalyCol;
    case PrmRecordKind::None: break;
  }
  return nullptr;
}

namespace {

// Copies a record of the kind; depth records keep their own tables.
int CopyRecord(PrmRecordKind kind, void* dst, const void* src) {
  // Only the depth copy can fail: its code goes back to the caller for MapLibError, while every
  // plain struct assignment and kind None answer 0.
  switch (kind) {
    case PrmRecordKind::Depth:
      return FnCopyDepthPrm(static_cast<tag_DEPTHPRM*>(dst), static_cast<const tag_DEPTHPRM*>(src));
    case PrmRecordKind::Custom:
      *static_cast<tag_CUSTOMPRM*>(dst) = *static_cast<const tag_CUSTOMPRM*>(src);
      return 0;
#define MV_COPY(K, T)                                       \
  case PrmRecordKind::K:                                    \
    *static_cast<T*>(dst) = *static_cast<const T*>(src);    \
    return 0;
      MV_COPY(ChMixer, tag_CHMIXPRM)
      MV_COPY(Mono, tag_MONOPRM)
      MV_COPY(Ave, tag_AVEPRM)
      MV_COPY(Rank, tag_RANKPRM)
      MV_COPY(Edge, tag_EDGEPRM)
      MV_COPY(Morph, tag_MORPHPRM)
      MV_COPY(ReCanvas, tag_RECANVASPRM)
      MV_COPY(DeInterlace, tag_DEINTERPRM)
      MV_COPY(Affine, tag_AFFINEPRM)
      MV_COPY(AnalyLoc, tag_ANALYLOCPRM)
      MV_COPY(AnalyCol, tag_ANALYCOLPRM)
#undef MV_COPY
    case PrmRecordKind::None: break;
  }
  return 0;
}

// The largest half size a neighbourhood dialog may offer for the image.
int LargestHalfSize(int funcId, int width, int height) {
  // Example: a 100x60 image gives k 30, so smoothing and FuncId 12 offer 29, morphology 1, the
  // others 29; a 3x3 image gives k 1, so FuncId 11 and 12 offer 0 and the others 1.
  const int k = std::min(width, height) / 2;
  if (funcId == 11 || funcId == 12) return k > 0 ? k - 1 : k;
  if (funcId >= 23 && funcId <= 26) return 1;
  return k > 1 ? k - 1 : k;
}

}  // namespace

int clsMvrChild::ExchangeParams(int direction) {
  const int f = m_nFuncId;
  // Functions 6 and 15 exchange nothing in either direction.
  if (f == 6 || f == 15) return 0;
  const int type = StartType();
  // Write-back needs an earlier load to have set m_pStoreCommon; without one nothing is saved and
  // 0 is still returned.
  if (direction != 0) {
    if (m_pStoreCommon == nullptr) return 0;
    *m_pStoreCommon = m_WorkCommon;
    if (m_pStoreRecord) {
      const PrmRecordKind kind = clsMovraPrm::RecordKindOf(f, type);
      if (int rc = CopyRecord(kind, m_pStoreRecord, WorkRecordOf(f))) return MapLibError(rc);
      // The measurement arrays belong to the run, never to the store.
      if (kind == PrmRecordKind::AnalyLoc)
        std::memset(static_cast<tag_ANALYLOCPRM*>(m_pStoreRecord)->Result, 0, sizeof(m_Work.AnalyLoc.Result));
      if (kind == PrmRecordKind::AnalyCol)
        std::memset(static_cast<tag_ANALYCOLPRM*>(m_pStoreRecord)->Result, 0, sizeof(m_Work.AnalyCol.Result));
    }
    // Marked as used only after the record copy succeeded.
    m_pStoreCommon->Used = 1;
    return 0;
  }

  // Cleared first, so a refused or empty load leaves nothing for the write-back to store into.
  m_pStoreCommon = nullptr;
  m_pStoreRecord = nullptr;
  // A depth function with no depth kind for the start type cannot run.
  if (f >= 3 && f <= 5 && clsMovraPrm::DepthKindOf(f, type) < 0) return -105;
  tag_OPTCOMMON* block = m_Prm.Common(f, type);
  // Without a stored block the run goes on with the working copies as they are, and nothing is
  // saved afterwards.
  if (block == nullptr) return 0;
  m_pStoreCommon = block;
  m_pStoreRecord = m_Prm.Record(f, type);
  m_WorkCommon = *block;
  if (m_pStoreRecord) {
    // The measurement arrays of an earlier run are not this run's.
    if (f == 37) FreeAnalyResults(0);
    // Freed before the copy below overwrites the working record's Result with the store's zeroed
    // one, so the old arrays are not lost.
    if (f == 38) FreeAnalyResults(1);
    if (int rc = CopyRecord(clsMovraPrm::RecordKindOf(f, type), WorkRecordOf(f), m_pStoreRecord))
      return MapLibError(rc);
  }
  const tag_IMAGEDESC& d = m_pCurrent->GetMain()->GetDesc();
  // LimitWinSize later clamps WinSize to this bound.
  if ((f >= 11 && f <= 14) || (f >= 16 && f <= 27)) m_WorkCommon.MaxWinSize = LargestHalfSize(f, d.width, d.height);
  if (f == 28) m_Work.ReCanvas.Width = d.width, m_Work.ReCanvas.Height = d.height;
  if (f == 37) m_Work.AnalyLoc.Width = d.width, m_Work.AnalyLoc.Height = d.height;
  // Example: type 1 gives 2 values, type 8 gives 256, type 16 gives 65536; a type outside 1..16
  // gives 0.
  if (f == 38) m_Work.AnalyCol.Values = type >= 1 && type <= 16 ? 2 << (type - 1) : 0;
  return 0;
}
