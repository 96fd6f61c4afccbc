// libFuzzer entry for the .bit reader: what loads is written and must read
// back the same.
#include <cstring>

#include "fuzz_common.h"
#include "mvdialogs/tablefiles.h"

// Each conversion reads the same input; an input one conversion refuses is skipped, not treated as
// a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mvtables;
  for (int code : tablefuzz::kCodes) {
    const TDepthConversion& conv = *FindDepthConversion(code);
    auto in = tablefuzz::Stream(data, size);
    uint8_t codes[4][16] = {};
    if (ReadBitFile(in, conv, codes) != 0) continue;
    // Bit 0x80 is masked off before the range check, and slots at or past outBits must still hold
    // the zero they started with.
    for (int c = 0; c < conv.channels; ++c)
      for (int j = 0; j < 16; ++j)
        tablefuzz::Require((codes[c][j] & 0x7F) <= kLastBitCode && (j < conv.outBits || codes[c][j] == 0));
    std::istringstream again(WriteBitFile(conv, codes));
    uint8_t back[4][16] = {};
    tablefuzz::Require(ReadBitFile(again, conv, back) == 0);
    // Only the first conv.channels rows are compared, because only those are read back.
    tablefuzz::Require(std::memcmp(back, codes, sizeof codes[0] * static_cast<size_t>(conv.channels)) == 0);
  }
  return 0;
}
