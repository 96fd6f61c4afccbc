// The template rule of one pixel, shared by the exported procedure and the
// fallback of the row loops.
#pragma once
#include <cstdint>

#include "mvmorphology.h"

namespace mvmorph {

// rows[i] points at column x - 1 of source row y - 1 + i. Templates are
// tried in order; the first whose tested positions all equal their samples
// gives the hit value, otherwise the pixel keeps its own sample.
inline uint8_t OrFilterRule(const double* templates, int32_t count, int32_t perTemplate, uint8_t hit,
                            const uint8_t* const rows[3]) {
  for (int32_t t = 0; t < count; ++t) {
    const double* tp = templates + static_cast<int64_t>(t) * perTemplate;
    bool match = true;
    for (int p = 0; p < 9 && match; ++p) {
      if (tp[p] == DontCare) continue;
      match = static_cast<double>(rows[p / 3][p % 3]) == tp[p];
    }
    if (match) return hit;
  }
  return rows[1][1];
}

// Set to run every entry point through the engine's drivers and the exported
// procedures instead of the specialised row loops (differential tests).
bool UseGenericDriver();

}  // namespace mvmorph
