// Reduction of double templates to byte tests. A sample s (0..255) equals a
// template value v exactly when v is that integer; any other value, NaN
// included, can never match.
#include "or_filter_plan.h"

namespace mvmorph {
namespace {

bool ByteValue(double v, uint8_t* out) {
  if (!(v >= 0.0 && v <= 255.0)) return false;
  const auto b = static_cast<uint8_t>(v);
  if (static_cast<double>(b) != v) return false;
  *out = b;
  return true;
}

// False when the template can never match.
bool CompileTemplate(const double* values, ByteTemplate* t) {
  t->tests = 0;
  for (uint8_t p = 0; p < 9; ++p) {
    if (values[p] == DontCare) continue;
    uint8_t b;
    if (!ByteValue(values[p], &b)) return false;
    t->test[t->tests++] = {p, b};
  }
  return true;
}

}  // namespace

bool CompileOrFilterPlan(const double* templates, const OrFilterWork& work, OrFilterPlan* plan) {
  plan->hit = work.hit;
  plan->templateCount = 0;
  for (int32_t i = 0; i < work.count; ++i) {
    ByteTemplate t;
    if (!CompileTemplate(templates + static_cast<int64_t>(i) * work.coefPerTemplate, &t)) continue;
    if (t.tests == 0) {
      // Every pixel matches; which template matched does not change the result.
      plan->kind = OrFilterPlan::kHitAll;
      return true;
    }
    if (plan->templateCount == OrFilterPlan::kMaxTemplates) return false;
    plan->templates[plan->templateCount++] = t;
  }
  if (plan->templateCount == 0) {
    plan->kind = OrFilterPlan::kKeepAll;
    return true;
  }

  // Single tests all looking for the hit value: the pixel takes the hit value
  // when any tested position holds it. The pixel itself may join the set,
  // since a pixel that already holds the hit value keeps it either way.
  plan->positions = 1u << 4;
  for (int i = 0; i < plan->templateCount; ++i) {
    const ByteTemplate& t = plan->templates[i];
    if (t.tests != 1 || t.test[0].value != plan->hit) {
      plan->kind = OrFilterPlan::kGeneral;
      return true;
    }
    plan->positions |= static_cast<uint16_t>(1u << t.test[0].position);
  }
  plan->kind = OrFilterPlan::kAnyOf;
  return true;
}

}  // namespace mvmorph
