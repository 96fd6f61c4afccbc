// libFuzzer entry for the .lin reader: what loads is written and must read
// back the same.
#include <cstring>

#include "fuzz_common.h"
#include "mvdialogs/tablefiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mvtables;
  for (int code : tablefuzz::kCodes) {
    const TDepthConversion& conv = *FindDepthConversion(code);
    auto in = tablefuzz::Stream(data, size);
    LinFile file;
    if (ReadLinFile(in, conv, &file) != 0) continue;
    tag_CHANNELRULES rules[4] = {};
    for (int c = 0; c < 4; ++c) {
      rules[c].RuleCount = file.counts[c];
      std::memcpy(rules[c].Rule, file.rules[c], sizeof rules[c].Rule);
    }
    std::istringstream again(WriteLinFile(conv, rules));
    LinFile back;
    tablefuzz::Require(ReadLinFile(again, conv, &back) == 0);
    for (int c = 0; c < conv.channels; ++c) {
      tablefuzz::Require(back.counts[c] == file.counts[c]);
      tablefuzz::Require(std::memcmp(back.rules[c], file.rules[c], sizeof file.rules[c]) == 0);
    }
  }
  return 0;
}
