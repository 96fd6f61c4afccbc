// Tables from linear rules.
#include <algorithm>
#include <cmath>

#include "lut_tables.h"
#include "mvparams/lutset.h"

namespace {
void applyRule(void* table, int outBits, int64_t entries, const tag_LINERULE& r) {
  const double maxOut = outBits == 16 ? 65535.0 : 255.0;
  auto store = [&](int64_t v, double value) {
    mvparams::PutEntry(table, outBits, v, static_cast<uint32_t>(std::clamp(std::trunc(value), 0.0, maxOut)));
  };
  if (r.InputLo == r.InputHi) {
    if (r.InputLo < entries) store(r.InputLo, r.OutputLo);
    return;
  }
  const double slope = (static_cast<double>(r.OutputHi) - static_cast<double>(r.OutputLo)) /
                       (static_cast<double>(r.InputHi) - static_cast<double>(r.InputLo));
  // Rules end at the table's last entry, whatever they say.
  const int64_t last = std::min<int64_t>(r.InputHi, entries - 1);
  for (int64_t v = r.InputLo; v <= last; ++v)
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
