// libFuzzer entry for the .lut reader: what loads is written and must read
// back the same. The 8-bit-input conversions keep the files small enough
// to load; the 16-bit ones exercise the early ends.
#include <algorithm>
#include <vector>

#include "fuzz_common.h"
#include "mvdialogs/tablefiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mvtables;
  for (int code : tablefuzz::kCodes) {
    const TDepthConversion& conv = *FindDepthConversion(code);
    auto in = tablefuzz::Stream(data, size);
    std::vector<uint32_t> entries[4];
    if (ReadLutFile(in, conv, entries) != 0) continue;
    std::vector<uint8_t> tables[4];
    const void* pointers[4] = {};
    for (int c = 0; c < conv.channels; ++c) {
      tables[c].resize(static_cast<size_t>(conv.TableBytes()));
      for (size_t i = 0; i < entries[c].size(); ++i) {
        tablefuzz::Require(entries[c][i] <= conv.OutMax());
        if (conv.outBits == 16)
          reinterpret_cast<uint16_t*>(tables[c].data())[i] = static_cast<uint16_t>(entries[c][i]);
        else
          tables[c][i] = static_cast<uint8_t>(entries[c][i]);
      }
      pointers[c] = tables[c].data();
    }
    std::istringstream again(WriteLutFile(conv, pointers));
    std::vector<uint32_t> back[4];
    tablefuzz::Require(ReadLutFile(again, conv, back) == 0);
    // An 8-bit input's table in a 16-bit input gave the first entries only.
    for (int c = 0; c < conv.channels; ++c)
      tablefuzz::Require(back[c].size() >= entries[c].size() &&
                         std::equal(entries[c].begin(), entries[c].end(), back[c].begin()));
  }
  return 0;
}
