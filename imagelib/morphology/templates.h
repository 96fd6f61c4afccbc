// The built-in template tables of shrink, expand and isolated-point removal.
#pragma once
#include <array>

#include "mvmorphology.h"

namespace mvmorph {

inline constexpr int kTemplateSize = 9;
using Template = std::array<double, kTemplateSize>;
// Eight templates back to back.
using TemplateSet = std::array<double, 8 * kTemplateSize>;

// Edge neighbours first (up, left, right, down), then the corners (upper
// left, upper right, lower left, lower right): connectivity 4 uses the
// first four templates only.
inline constexpr int kNeighbourOrder[8] = {1, 3, 5, 7, 0, 2, 6, 8};

// Eight templates, each testing one neighbour for `value`.
constexpr TemplateSet OneNeighbourTemplates(double value) {
  TemplateSet t{};
  t.fill(DontCare);
  for (int i = 0; i < 8; ++i) t[i * kTemplateSize + kNeighbourOrder[i]] = value;
  return t;
}

inline constexpr TemplateSet ShrinkTemplates = OneNeighbourTemplates(0.0);
inline constexpr TemplateSet ExpandTemplates = OneNeighbourTemplates(255.0);
inline constexpr Template AcnodeTemplate4 = {DontCare, 0, DontCare, 0, 255, 0, DontCare, 0, DontCare};
inline constexpr Template AcnodeTemplate8 = {0, 0, 0, 0, 255, 0, 0, 0, 0};

// Templates used for a connectivity: 4 means the edge neighbours, anything else all eight.
constexpr int32_t TemplateCount(int32_t connectivity) { return connectivity == 4 ? 4 : 8; }

}  // namespace mvmorph
