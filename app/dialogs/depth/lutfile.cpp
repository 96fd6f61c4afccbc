// The look-up-table file (.lut) and the linear table entries.
#include <algorithm>
#include <cmath>

#include "mvdialogs/tablefiles.h"
#include "mvparams/depthdefaults.h"
#include "textlines.h"

namespace mvtables {

uint32_t LinearEntry(int64_t i, double gain, double offset, uint32_t max) {
  double v = static_cast<double>(i) * gain + offset;
  if (!(v >= 0.0)) return 0;
  if (v > static_cast<double>(max)) return max;
  return static_cast<uint32_t>(std::trunc(v));
}

int ReadLutFile(std::istream& in, const TDepthConversion& conv, std::vector<uint32_t> entries[4]) {
  // Filled as lines come, so a file that ends early costs no whole table.
  for (int c = 0; c < conv.channels; ++c) entries[c].clear();
  LineReader lines(in, kLineLimit);
  std::string line;
  int64_t v[4];
  int count = 0;
  for (int i = 0; i < conv.Entries(); ++i) {
    if (!lines.Next(&line)) {
      // The whole table of an 8-bit input: it gives the first entries only.
      if (i == kEntries8) break;
      return kTableFileRefused;
    }
    // Four numbers a line; a line without the channels the conversion lacks will do.
    if (!ParseNumbers(line, v, 4, &count) || count < conv.channels) return kTableFileRefused;
    for (int k = 0; k < count; ++k)
      if (v[k] < 0 || v[k] > kMaxSample) return kTableFileRefused;
    // A 16-bit output's values are cut to an 8-bit one.
    for (int c = 0; c < conv.channels; ++c)
      entries[c].push_back(static_cast<uint32_t>(std::min<int64_t>(v[c], conv.OutMax())));
  }
  return 0;
}

std::string WriteLutFile(const TDepthConversion& conv, const void* const tables[4]) {
  const double gain = FnDefaultLutGain(conv.inBits, conv.outBits);
  std::string out;
  out.reserve(static_cast<size_t>(conv.Entries()) * 4 * 8);
  for (int i = 0; i < conv.Entries(); ++i) {
    for (int c = 0; c < 4; ++c) {
      uint32_t value;
      if (c >= conv.channels || tables[c] == nullptr)
        value = LinearEntry(i, gain, 0.0, conv.OutMax());
      else if (conv.outBits == 16)
        value = static_cast<const uint16_t*>(tables[c])[i];
      else
        value = static_cast<const uint8_t*>(tables[c])[i];
      out += std::to_string(value);
      out += ", ";
    }
    out += '\n';
  }
  return out;
}

}  // namespace mvtables
