// The linear-rule file (.lin).
#include <algorithm>

#include "mvdialogs/tablefiles.h"
#include "mvparams/depthdefaults.h"
#include "textlines.h"

namespace mvtables {

namespace {
// Writes the values comma-separated on one line, so {1, 2, 3} gives "1, 2, 3" and a newline.
void AppendNumbers(std::string& out, std::initializer_list<int64_t> values) {
  bool first = true;
  for (int64_t v : values) {
    if (!first) out += ", ";
    out += std::to_string(v);
    first = false;
  }
  out += '\n';
}
}  // namespace

int ReadLinFile(std::istream& in, const TDepthConversion& conv, tag_CHANNELRULES out[4]) {
  // Cleared first so blocks and rules the file doesn't fill come back zeroed.
  std::fill_n(out, 4, tag_CHANNELRULES{});
  LineReader lines(in, kLineLimit);
  std::string line;
  int64_t v[4];
  int count = 0;
  // The first line must hold exactly four counts; each malformed or out-of-range line refuses the
  // whole file.
  if (!lines.Next(&line) || !ParseNumbers(line, v, 4, &count) || count != 4) return kTableFileRefused;
  for (int c = 0; c < 4; ++c) {
    // Every count is stored, also those of channels the conversion lacks.
    if (v[c] < 0 || v[c] > kMaxLineRules) return kTableFileRefused;
    out[c].RuleCount = static_cast<int32_t>(v[c]);
  }
  for (int c = 0; c < conv.channels; ++c) {
    for (int r = 0; r < kMaxLineRules; ++r) {
      // Each channel of the conversion has kMaxLineRules lines. Lines past its count must exist
      // but are not parsed.
      if (!lines.Next(&line)) return kTableFileRefused;
      if (r >= out[c].RuleCount) continue;  // the block's unused lines
      if (!ParseNumbers(line, v, 4, &count) || count != 4) return kTableFileRefused;
      // A file of another depth keeps its values; they are cut to this
      // conversion where they are shown and used.
      for (int k = 0; k < 4; ++k)
        if (v[k] < 0 || v[k] > kMaxSample) return kTableFileRefused;
      out[c].Rule[r] = {static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), static_cast<uint32_t>(v[2]),
                        static_cast<uint32_t>(v[3])};
    }
  }
  return 0;
}

std::string WriteLinFile(const TDepthConversion& conv, const tag_CHANNELRULES rules[4]) {
  const tag_CHANNELRULES defaults = FnDefaultLineRules(conv.inBits, conv.outBits);
  // Channels the conversion lacks are written from the defaults. The file therefore always holds
  // four counts and four blocks of kMaxLineRules lines, with unused rules written as zeros.
  auto channel = [&](int c) -> const tag_CHANNELRULES& { return c < conv.channels ? rules[c] : defaults; };
  auto countOf = [&](int c) { return std::clamp<int32_t>(channel(c).RuleCount, 0, kMaxLineRules); };
  std::string out;
  AppendNumbers(out, {countOf(0), countOf(1), countOf(2), countOf(3)});
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < kMaxLineRules; ++r) {
      const tag_LINERULE rule = r < countOf(c) ? channel(c).Rule[r] : tag_LINERULE{};
      AppendNumbers(out, {rule.InputLo, rule.InputHi, rule.OutputLo, rule.OutputHi});
    }
  }
  return out;
}

}  // namespace mvtables
