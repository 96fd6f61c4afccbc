// Tables from linear rules.
#include <algorithm>
#include <cmath>

#include "lut_tables.h"
#include "mvparams/lutset.h"
#include "mvparams/prmrecords.h"

namespace {
void applyRule(void* table, int outBits, int64_t entries, const tag_LINERULE& rule) {
  if (entries <= 0) return;
  const uint32_t maxIn = static_cast<uint32_t>(entries - 1);
  const uint32_t maxOut = outBits == 16 ? 65535u : 255u;
  // Its inputs to the last entry, its outputs to the output's range, as the
  // rule editor shows it.
  const tag_LINERULE r = CutRule(rule, maxIn, maxOut);
  auto store = [&](int64_t v, double value) {
    mvparams::PutEntry(table, outBits, v,
                       static_cast<uint32_t>(std::clamp(std::trunc(value), 0.0, static_cast<double>(maxOut))));
  };
  if (r.InputLo == r.InputHi) {
    store(r.InputLo, r.OutputLo);
    return;
  }
  const double slope = (static_cast<double>(r.OutputHi) - static_cast<double>(r.OutputLo)) /
                       (static_cast<double>(r.InputHi) - static_cast<double>(r.InputLo));
  for (int64_t v = r.InputLo; v <= r.InputHi; ++v)
    store(v, static_cast<double>(r.OutputLo) + static_cast<double>(v - r.InputLo) * slope);
}
}  // namespace

int FnLutFromLines(int channels, int outBits, int bytes, void* set[4], const tag_CHANNELRULES rules[4]) {
  int result = FnAllocLutSet(channels, bytes, set);
  if (result != 0) return result;
  const int64_t entries = mvparams::EntriesOf(outBits, bytes);
  for (int c = 0; c < std::min(channels, 4); ++c) {
    if (set[c] == nullptr) continue;
    const int count = std::clamp<int32_t>(rules[c].RuleCount, 0, kMaxLineRules);
    // The last rule first, so that the earlier rule, which has priority, is written last.
    for (int j = count - 1; j >= 0; --j) applyRule(set[c], outBits, entries, rules[c].Rule[j]);
  }
  return 0;
}
