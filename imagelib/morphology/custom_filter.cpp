// MORPH_CustomFilter: templates from a neighbour mask. In "and" mode one
// template tests every selected neighbour; otherwise one template per
// selected neighbour, so any of them suffices.
#include "mvmorphology.h"
#include "templates.h"

namespace {
// Template position of mask bits 0..7 (the pixel itself, 4, has no bit).
constexpr int kBitPosition[8] = {0, 1, 2, 3, 5, 6, 7, 8};
}  // namespace

int32_t MORPH_CustomFilter(const tag_IMAGEDESC* desc, void* dst, void* src, int32_t expand, int32_t allNeighbours,
                           uint32_t mask) {
  mvmorph::TemplateSet templates;
  templates.fill(DontCare);
  const double value = expand != 0 ? 255.0 : 0.0;
  int32_t used = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((mask & (1u << bit)) == 0) continue;
    if (allNeighbours != 0) {
      templates[kBitPosition[bit]] = value;
      used = 1;
    } else {
      templates[used++ * mvmorph::kTemplateSize + kBitPosition[bit]] = value;
    }
  }
  if (used == 0) return -1;
  return MORPH_ORFilter(desc, dst, src, templates.data(), used, static_cast<int32_t>(value));
}
