// Two-level morphology.
#include "border_run.h"
#include "mvmorphology.h"

// Type is checked against 0..3 before RunWithBorder, so a bad Type returns -1 before any border
// step touches the destination.
int FnMorphology(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_MORPHPRM* record) {
  // The three fixed operations always use 8-neighbour connectivity; only Type 3 takes its
  // neighbourhood from the record.
  constexpr int32_t kEightNeighbours = 8;
  if (record->Type < 0 || record->Type > 3) return -1;
  return RunWithBorder(dst, src, common, [&](const tag_IMAGEDESC* desc, void* d, const CMovraImg& source) {
    void* s = source.GetBits();
    switch (record->Type) {
      case 0: return MORPH_ShrinkFilter(desc, d, s, kEightNeighbours);
      case 1: return MORPH_ExpandFilter(desc, d, s, kEightNeighbours);
      case 2: return MORPH_TrimAcnode(desc, d, s, kEightNeighbours);
      default:
        return MORPH_CustomFilter(desc, d, s, record->Expand, record->And,
                                  static_cast<uint32_t>(record->Neighbor));
    }
  });
}
