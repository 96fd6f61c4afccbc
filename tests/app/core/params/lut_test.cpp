#include <gtest/gtest.h>

#include <cstring>

#include "mvparams/lutset.h"
#include "mvplatform/memblock.h"

namespace {
struct Set {
  void* t[4] = {};
  ~Set() { FnFreeLutSet(t); }
  const uint8_t* b(int c) const { return static_cast<const uint8_t*>(t[c]); }
  const uint16_t* w(int c) const { return static_cast<const uint16_t*>(t[c]); }
};

tag_CHANNELRULES rulesOf(std::initializer_list<tag_LINERULE> rules) {
  tag_CHANNELRULES r{};
  for (const auto& rule : rules) r.Rule[r.RuleCount++] = rule;
  return r;
}
}  // namespace

TEST(LutSet, AllocHoldsOneThreeOrFourTablesAndFailsWhole) {
  struct Case {
    int channels;
    int tables;
  } cases[] = {{1, 1}, {2, 1}, {3, 3}, {4, 4}};
  for (const auto& c : cases) {
    Set s;
    ASSERT_EQ(FnAllocLutSet(c.channels, 512, s.t), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.t[i] != nullptr, i < c.tables) << c.channels;
    EXPECT_EQ(MemSize(MemHandle(s.t[0])), 512u);
  }
  EXPECT_EQ(FnAllocLutSet(1, 256, nullptr), -1);
  EXPECT_EQ(FnFreeLutSet(nullptr), -1);
  Set s;
  static int calls;
  calls = 0;
  MemSetFailHook([](size_t) { return ++calls == 3 ? 1 : 0; });
  EXPECT_EQ(FnAllocLutSet(4, 256, s.t), -3);
  MemSetFailHook(nullptr);
  for (void* t : s.t) EXPECT_EQ(t, nullptr);
}

TEST(LutSet, EarlierRulesWinAndUncoveredEntriesStayZero) {
  Set s;
  tag_CHANNELRULES rules[4] = {rulesOf({{0, 99, 0, 255}, {50, 60, 0, 0}})};
  ASSERT_EQ(FnLutFromLines(1, 8, 256, s.t, rules), 0);
  for (int v = 0; v < 100; ++v) EXPECT_EQ(s.b(0)[v], static_cast<uint8_t>(v * (255.0 / 99.0))) << v;
  for (int v = 100; v < 256; ++v) EXPECT_EQ(s.b(0)[v], 0) << v;
}

TEST(LutSet, SinglePointDecreasingAndWideRules) {
  Set s;
  tag_CHANNELRULES rules[4] = {rulesOf({{10, 10, 200, 200}}), rulesOf({{0, 255, 255, 0}}),
                               rulesOf({{0, 255, 0, 65535}})};
  ASSERT_EQ(FnLutFromLines(3, 8, 256, s.t, rules), 0);
  EXPECT_EQ(s.b(0)[10], 200);
  EXPECT_EQ(s.b(0)[9], 0);
  EXPECT_EQ(s.b(0)[11], 0);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(s.b(1)[v], 255 - v);
  EXPECT_EQ(s.b(2)[1], 1);  // the output cut to the 8-bit range first, as the editor shows the rule
  Set w;
  ASSERT_EQ(FnLutFromLines(1, 16, 512, w.t, rules + 2), 0);
  EXPECT_EQ(w.w(0)[1], 257);
  EXPECT_EQ(w.w(0)[255], 65535);
}

TEST(LutSet, RulesBeyondTheTableAreCutToItAndTooManyRulesStayInside) {
  Set s;  // ASan watches the table bounds
  // A rule made for a 16-bit input counts as the editor shows it: 200..255.
  tag_CHANNELRULES rules[4] = {rulesOf({{200, 65535, 0, 255}, {70000, 70000, 9, 9}})};
  rules[0].RuleCount = 99;
  ASSERT_EQ(FnLutFromLines(1, 8, 256, s.t, rules), 0);
  EXPECT_EQ(s.b(0)[200], 0);
  EXPECT_EQ(s.b(0)[227], 125);  // 27 x 255 / 55 truncated
  EXPECT_EQ(s.b(0)[255], 255);  // the earlier rule wins over the cut point rule
  Set w;
  ASSERT_EQ(FnLutFromLines(1, 16, 512, w.t, rules), 0);
  EXPECT_EQ(w.w(0)[255], 255);
  // A 16-bit output's rule in an 8-bit output: its outputs are cut too.
  Set n;
  tag_CHANNELRULES wide[4] = {rulesOf({{0, 255, 0, 65535}, {0, 65535, 65535, 0}})};
  ASSERT_EQ(FnLutFromLines(1, 8, 256, n.t, wide), 0);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(n.b(0)[v], v) << v;
}

TEST(LutSet, BitSelectorsBuildEachOutputBit) {
  struct Case {
    int outBits, bytes;
    uint8_t sel[16];
    int index;
    uint32_t expected;
  } cases[] = {
      {8, 256, {2, 3, 4, 5, 6, 7, 8, 9}, 0xA5, 0xA5},                       // identity
      {8, 256, {0x82, 3, 4, 5, 6, 7, 8, 9}, 0xA5, 0xA4},                    // bit 0 inverted
      {8, 256, {1, 0, 0x80, 0x81, 0, 0, 0, 0}, 0x33, 0x05},                 // constants
      {16, 512, {2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9}, 0x5A, 0x5A5A},  // repeated byte
      {8, 65536, {10, 11, 12, 13, 14, 15, 16, 17}, 0xBEEF, 0xBE},           // high byte
      {8, 256, {18, 0x92, 0x7F, 0xFF, 2, 2, 2, 2}, 0x01, 0xF0},             // no such input bit: 0
      {8, 256, {17, 0x91, 10, 2, 0, 0, 0, 0}, 0x81, 0x0D},                  // a 16-bit input's bits: bit 7
      {16, 512, {17, 16, 9, 2}, 0x80, 0x07},                                // the same for an 8-bit input to 16
  };
  for (const auto& c : cases) {
    Set s;
    uint8_t selectors[4][16] = {};
    std::memcpy(selectors[0], c.sel, 16);
    ASSERT_EQ(FnLutFromBits(1, c.outBits, c.bytes, s.t, selectors), 0);
    uint32_t got = c.outBits == 16 ? s.w(0)[c.index] : s.b(0)[c.index];
    EXPECT_EQ(got, c.expected) << "case with index " << c.index;
  }
}

TEST(LutSet, CopyKeepsTheDestinationsTablesAndCopiesTheirContents) {
  tag_DEPTHPRM src, dst;
  src.Code = 2056;
  src.Channels = 1;
  src.LutBytes = 256;
  src.LUT_Name = "/data/Gray-8To8";
  src.LUT_Gain = 2.0;
  ASSERT_EQ(FnAllocLutSet(1, 256, src.Lut), 0);
  static_cast<uint8_t*>(src.Lut[0])[7] = 99;
  // Another conversion: the destination's set is re-allocated for the source.
  dst.Code = 6192;
  ASSERT_EQ(FnAllocLutSet(3, 65536, dst.Lut), 0);
  ASSERT_EQ(FnCopyDepthPrm(&dst, &src), 0);
  EXPECT_NE(dst.Lut[0], src.Lut[0]);
  EXPECT_EQ(dst.Lut[1], nullptr);
  EXPECT_EQ(MemSize(MemHandle(dst.Lut[0])), 256u);
  EXPECT_EQ(static_cast<uint8_t*>(dst.Lut[0])[7], 99);
  EXPECT_EQ(dst.LUT_Name, src.LUT_Name);
  EXPECT_EQ(dst.LUT_Gain, 2.0);
  // Same conversion: the tables stay where they are.
  void* kept = dst.Lut[0];
  static_cast<uint8_t*>(src.Lut[0])[7] = 5;
  ASSERT_EQ(FnCopyDepthPrm(&dst, &src), 0);
  EXPECT_EQ(dst.Lut[0], kept);
  EXPECT_EQ(static_cast<uint8_t*>(dst.Lut[0])[7], 5);
  // A destination that cannot get its tables reports it.
  tag_DEPTHPRM empty;
  MemSetFailHook([](size_t) { return 1; });
  EXPECT_EQ(FnCopyDepthPrm(&empty, &src), -3);
  MemSetFailHook(nullptr);
  FnFreeLutSet(src.Lut);
  FnFreeLutSet(dst.Lut);
}
