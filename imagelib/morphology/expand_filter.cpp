// MORPH_ExpandFilter: a pixel with a white neighbour becomes white.
#include "mvmorphology.h"
#include "templates.h"

int32_t MORPH_ExpandFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t connectivity) {
  return MORPH_ORFilter(desc, dst, src, mvmorph::ExpandTemplates.data(), mvmorph::TemplateCount(connectivity),
                        255);
}
