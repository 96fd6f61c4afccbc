// Default method data of the depth and tone conversions.
#include "mvparams/depthdefaults.h"

tag_CHANNELRULES FnDefaultLineRules(int inBits, int outBits) {
  tag_CHANNELRULES rules{};
  if (inBits == 16 && outBits == 8) {
    // 65280, not 65535, ends the first range: the top 255 inputs all map to 255.
    rules.Rule[0] = {0, 65280, 0, 255};
    rules.Rule[1] = {65281, 65535, 255, 255};
    rules.RuleCount = 2;
  } else {
    rules.Rule[0] = {0, inBits == 16 ? 65535u : 255u, 0, outBits == 16 ? 65535u : 255u};
    rules.RuleCount = 1;
  }
  return rules;
}

void FnDefaultBitSelect(int inBits, int outBits, uint8_t selectors[16]) {
  for (int n = 0; n < 16; ++n) {
    int code = 0;
    if (inBits == 8 && outBits == 8) code = n < 8 ? 2 + n : 0;
    if (inBits == 8 && outBits == 16) code = 2 + n % 8;
    if (inBits == 16 && outBits == 8) code = n < 8 ? 10 + n : 0;
    if (inBits == 16 && outBits == 16) code = 2 + n;
    selectors[n] = static_cast<uint8_t>(code);
  }
}

double FnDefaultLutGain(int inBits, int outBits) {
  return inBits == outBits ? 1.0 : outBits == 16 ? 257.0 : 0.00390625;
}
