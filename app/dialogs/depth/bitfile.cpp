// The bit-selection file (.bit).
#include "mvdialogs/tablefiles.h"
#include "mvparams/depthdefaults.h"
#include "textlines.h"

namespace mvtables {

int ReadBitFile(std::istream& in, const TDepthConversion& conv, uint8_t codes[4][16]) {
  LineReader lines(in, kLineLimit);
  std::string line;
  for (int c = 0; c < conv.channels; ++c) {
    for (int j = 0; j < 16; ++j) {
      if (!lines.Next(&line)) return kTableFileRefused;
      codes[c][j] = 0;
      if (j >= conv.outBits) continue;  // bits the output lacks
      int64_t code = 0;
      // A code names a constant or an input bit of some depth, maybe
      // inverted; a bit this input lacks is cut where it is shown and used.
      if (!ParseOne(line, 0xFF, &code) || (code & 0x7F) > kLastBitCode) return kTableFileRefused;
      codes[c][j] = static_cast<uint8_t>(code);
    }
  }
  return 0;
}

std::string WriteBitFile(const TDepthConversion& conv, const uint8_t codes[4][16]) {
  uint8_t defaults[16];
  FnDefaultBitSelect(conv.inBits, conv.outBits, defaults);
  std::string out;
  for (int c = 0; c < 4; ++c) {
    const uint8_t* channel = c < conv.channels ? codes[c] : defaults;
    for (int j = 0; j < 16; ++j) {
      out += std::to_string(j < conv.outBits ? channel[j] : 0);
      out += '\n';
    }
  }
  return out;
}

}  // namespace mvtables
