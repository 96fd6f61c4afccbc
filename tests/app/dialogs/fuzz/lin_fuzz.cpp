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
    tag_CHANNELRULES rules[4];
    if (ReadLinFile(in, conv, rules) != 0) continue;
    std::istringstream again(WriteLinFile(conv, rules));
    tag_CHANNELRULES back[4];
    tablefuzz::Require(ReadLinFile(again, conv, back) == 0);
    for (int c = 0; c < conv.channels; ++c) {
      tablefuzz::Require(back[c].RuleCount == rules[c].RuleCount);
      tablefuzz::Require(std::memcmp(back[c].Rule, rules[c].Rule, sizeof rules[c].Rule) == 0);
    }
  }
  return 0;
}
