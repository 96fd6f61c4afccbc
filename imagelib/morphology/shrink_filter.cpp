// MORPH_ShrinkFilter: a pixel with a black neighbour becomes black.
#include "mvmorphology.h"
#include "templates.h"

int32_t MORPH_ShrinkFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t connectivity) {
  return MORPH_ORFilter(desc, dst, src, mvmorph::ShrinkTemplates.data(), mvmorph::TemplateCount(connectivity), 0);
}
