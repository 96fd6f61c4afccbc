/*
 * Checks clsEnv::BuildDisplayLut by method: 1 builds a table from per-channel bit selectors, 2
 * copies the caller's tables, and 0 allocates one table per channel even with no rule.
 * DisplayTables exposes sets 0, 1 and 2 as the gray, RGB and CMYK tables, and FreeDisplayLut
 * empties a set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mvenv/env.h"

namespace {
tag_DEPTHPRM Record(int channels, int method) {
  tag_DEPTHPRM r;
  r.Channels = channels;
  r.InBits = 16;
  r.OutBits = 8;
  r.LutBytes = 65536;
  r.MethodSelect = method;
  return r;
}
const uint8_t* Table(const void* t) { return static_cast<const uint8_t*>(t); }

TEST(DisplayLut, BuildsEachMethodIntoItsSet) {
  clsEnv e("/nonexistent/movra32");
  // Bit selection: output bit n from input bit 8 + n, the high byte.
  tag_DEPTHPRM bits = Record(1, 1);
  // Each selector is 2 above the input bit it takes, so 10 + n picks bit 8 + n.
  for (int n = 0; n < 8; ++n) bits.BitSelect[0][n] = static_cast<uint8_t>(2 + 8 + n);
  ASSERT_EQ(e.BuildDisplayLut(0, bits), 0);
  // The table must equal v >> 8: 0x1234 gives 0x12, and 255 gives 0.
  for (int v : {0, 255, 256, 0x1234, 0xFFFF}) EXPECT_EQ(Table(e.DispLut[0].Lut[0])[v], v >> 8) << v;

  // Own tables: copied per channel.
  std::vector<std::vector<uint8_t>> own(4, std::vector<uint8_t>(65536));
  tag_DEPTHPRM copy = Record(4, 2);
  for (int c = 0; c < 4; ++c) {
    for (int v = 0; v < 65536; ++v) own[c][v] = static_cast<uint8_t>(v * (c + 1));
    copy.Lut[c] = own[c].data();
  }
  ASSERT_EQ(e.BuildDisplayLut(2, copy), 0);
  for (int c = 0; c < 4; ++c) {
    ASSERT_NE(e.DispLut[2].Lut[c], nullptr);
    EXPECT_NE(e.DispLut[2].Lut[c], own[c].data());
    // Stored bytes wrap: channel 0 holds 300 as 44.
    EXPECT_EQ(Table(e.DispLut[2].Lut[c])[300], static_cast<uint8_t>(300 * (c + 1)));
  }
  for (auto& c : copy.Lut) c = nullptr;

  // Linear rules: no rule gives zeros.
  tag_DEPTHPRM lines = Record(3, 0);
  ASSERT_EQ(e.BuildDisplayLut(1, lines), 0);
  for (int c = 0; c < 3; ++c) ASSERT_NE(e.DispLut[1].Lut[c], nullptr);
  EXPECT_EQ(e.DispLut[1].Lut[3], nullptr);

  tag_DISPLAYLUT shown = e.DisplayTables();
  EXPECT_EQ(shown.gray16To8, e.DispLut[0].Lut[0]);
  EXPECT_EQ(shown.rgb48To24[2], e.DispLut[1].Lut[2]);
  EXPECT_EQ(shown.cmyk64To32[3], e.DispLut[2].Lut[3]);
  EXPECT_EQ(shown.ucr, nullptr);

  // Sets 6 and -1 fail the index check with -1, while set 3 passes it and fails only on method 3,
  // with -2.
  EXPECT_EQ(e.BuildDisplayLut(6, lines), -1);
  EXPECT_EQ(e.BuildDisplayLut(-1, lines), -1);
  EXPECT_EQ(e.BuildDisplayLut(3, Record(1, 3)), -2);
  EXPECT_EQ(e.FreeDisplayLut(1), 0);
  EXPECT_EQ(e.DispLut[1].Lut[0], nullptr);
  EXPECT_EQ(e.FreeDisplayLut(6), -1);
}
}  // namespace
