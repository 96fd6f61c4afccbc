// MORPH_TrimAcnode: a white pixel whose neighbours are all black becomes black.
#include "mvmorphology.h"
#include "templates.h"

int32_t MORPH_TrimAcnode(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t connectivity) {
  const mvmorph::Template& t = connectivity == 4 ? mvmorph::AcnodeTemplate4 : mvmorph::AcnodeTemplate8;
  return MORPH_ORFilter(desc, dst, src, t.data(), 1, 0);
}
