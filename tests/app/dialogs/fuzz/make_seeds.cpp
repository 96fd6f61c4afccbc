// Writes the seed corpus of one table-file fuzz target (kind lin, bit or
// lut) into <folder>: files the writers make for several conversions, with
// default and with random data.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mvdialogs/tablefiles.h"
#include "mvparams/depthdefaults.h"

namespace {
// Binary mode writes the writers' bytes, line ends included, unchanged.
void Save(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

int main(int argc, char** argv) {
  // A folder and a kind are required; otherwise the program exits with code 2.
  if (argc != 3) return 2;
  const std::filesystem::path dir = argv[1];
  const std::string kind = argv[2];
  std::filesystem::create_directories(dir);
  // The fixed seed makes the random variant the same corpus on every run.
  std::mt19937 rng(11);
  int n = 0;
  for (int code : {2056, 6168, 8224, 2064, 4104, 16448}) {
    const TDepthConversion& conv = *FindDepthConversion(code);
    for (int variant = 0; variant < 2; ++variant) {
      const std::string name = std::to_string(code) + "-" + std::to_string(variant);
      tag_CHANNELRULES rules[4];
      uint8_t codes[4][16];
      // All four channel slots are filled, whatever the conversion's channel count.
      for (int c = 0; c < 4; ++c) {
        rules[c] = FnDefaultLineRules(conv.inBits, conv.outBits);
        FnDefaultBitSelect(conv.inBits, conv.outBits, codes[c]);
        if (variant == 1) {
          // From 0 to 16 rules per channel.
          rules[c].RuleCount = static_cast<int32_t>(rng() % 17);
          // In each rule the first two values lie in 0..InMax and the last two in 0..OutMax.
          for (int r = 0; r < rules[c].RuleCount; ++r)
            rules[c].Rule[r] = {static_cast<uint32_t>(rng() % (conv.InMax() + 1)),
                                static_cast<uint32_t>(rng() % (conv.InMax() + 1)),
                                static_cast<uint32_t>(rng() % (conv.OutMax() + 1)),
                                static_cast<uint32_t>(rng() % (conv.OutMax() + 1))};
          // Each code is 0..inBits+1, with bit 0x80 set at random; slots past outBits keep their
          // defaults.
          for (int j = 0; j < conv.outBits; ++j) codes[c][j] = static_cast<uint8_t>(rng() % (conv.inBits + 2) | (rng() & 0x80));
        }
      }
      if (kind == "lin") Save(dir / (name + ".lin"), mvtables::WriteLinFile(conv, rules));
      if (kind == "bit") Save(dir / (name + ".bit"), mvtables::WriteBitFile(conv, codes));
      // lin and bit add one file per variant; lut counts only the files it writes below.
      n += kind != "lut";
      if (kind == "lut" && conv.inBits == 8) {  // 16-bit-input tables are megabytes
        std::vector<uint8_t> tables[4];
        const void* pointers[4] = {};
        for (int c = 0; c < conv.channels; ++c) {
          tables[c].resize(static_cast<size_t>(conv.TableBytes()));
          // Variant 0 gives all-zero tables and variant 1 random bytes.
          for (auto& b : tables[c]) b = static_cast<uint8_t>(variant ? rng() : 0);
          pointers[c] = tables[c].data();
        }
        Save(dir / (name + ".lut"), mvtables::WriteLutFile(conv, pointers));
        ++n;
      }
    }
  }
  std::printf("%d seeds\n", n);
  return 0;
}
