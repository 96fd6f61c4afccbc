// The templates of one call reduced to byte tests: positions that are not
// tested dropped, templates that no 8-bit sample can satisfy dropped, and the
// common shapes recognised so that the row loops can pick a cheaper form.
#pragma once
#include <cstdint>

#include "mvmorphology.h"

namespace mvmorph {

struct ByteTest {
  uint8_t position;  // 0..8, row-major
  uint8_t value;
};

struct ByteTemplate {
  uint8_t tests;
  ByteTest test[9];
};

struct OrFilterPlan {
  enum Kind {
    kKeepAll,  // no template can match: every pixel keeps its sample
    kHitAll,   // some template tests nothing: every pixel takes the hit value
    kAnyOf,    // hit when any position of `positions` holds `hit`
    kGeneral,  // hit when every test of some template holds
  };
  static constexpr int kMaxTemplates = 64;

  Kind kind = kKeepAll;
  uint8_t hit = 0;
  uint16_t positions = 0;  // kAnyOf: bit p set for each tested position
  int templateCount = 0;   // kGeneral
  ByteTemplate templates[kMaxTemplates];
};

// False when there are more usable templates than the plan holds.
bool CompileOrFilterPlan(const double* templates, const OrFilterWork& work, OrFilterPlan* plan);

}  // namespace mvmorph
