// Edge filters.
#include "border_run.h"

#if MV_HAVE_EDGE
#include "mvedge.h"
#endif

int FnEdge(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common, const tag_EDGEPRM* record) {
#if MV_HAVE_EDGE
  return RunWithBorder(dst, src, common, [&](const tag_IMAGEDESC* desc, void* d, const CMovraImg& source) {
    void* s = source.GetBits();
    return EDGE_Filter(desc, d, s, record->Type, record->Combine, &common->PostProc);
  });
#else
  // Built without the edge library: the variant is not available.
  (void)dst, (void)src, (void)common, (void)record;
  return -4;
#endif
}
