// De-interlace.
#include "mvgeometry.h"
#include "mvwrappers/wrappers.h"

// Passes the record's Method and Even to the library and returns its code unchanged; no common
// block is taken.
int FnDeInterlace(CMovraImg* dst, const CMovraImg* src, const tag_DEINTERPRM* record) {
  return GEOMETRY_DeInterlace(&dst->GetDesc(), dst->GetBits(), &src->GetDesc(), src->GetBits(), record->Method,
                              record->Even);
}
