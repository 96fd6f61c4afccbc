/*
 * Tests the builders of 256-entry lookup tables for unpacking 1-bit and 4-bit data, and their flag
 * bits. Flag 1 inverts the value, flag 2 reverses the order of output bits or nibbles, flag 8
 * scales samples to full range, and for nibbles flag 4 reverses the bits within each nibble. A
 * null table gives -202 and a length under 256 gives -101.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mvimage/mvimage.h"

namespace {

TEST(ExpandTables, BitUnpackFlags) {
  std::vector<uint8_t> t(256);
  ASSERT_EQ(MakeBitUnpackTable(t.data(), 256, 0), 0);
  EXPECT_EQ(t[0x5A], 0x5A);
  ASSERT_EQ(MakeBitUnpackTable(t.data(), 256, 2), 0);
  // Flag 2 mirrors the bits: 0x0D = 00001101 becomes 10110000 = 0xB0.
  EXPECT_EQ(t[0x01], 0x80);
  EXPECT_EQ(t[0x0D], 0xB0);
  ASSERT_EQ(MakeBitUnpackTable(t.data(), 256, 3), 0);
  // Flags 1 and 2 together mirror and then invert: 0x01 becomes 0x80, then 0x7F.
  EXPECT_EQ(t[0x01], 0x7F);
  ASSERT_EQ(MakeBitUnpackTable(t.data(), 256, 1), 0);
  EXPECT_EQ(t[0xF0], 0x0F);
}

TEST(ExpandTables, BitExpandFlags) {
  std::vector<uint8_t> t(256 * 8);
  using Row = std::vector<uint8_t>;
  // Each entry is 8 bytes, one per bit, most significant bit first.
  auto entry = [&t](int v) { return Row(t.begin() + 8 * v, t.begin() + 8 * v + 8); };
  ASSERT_EQ(MakeBitExpandTable(t.data(), 256, 0), 0);
  EXPECT_EQ(entry(0xA3), (Row{1, 0, 1, 0, 0, 0, 1, 1}));
  ASSERT_EQ(MakeBitExpandTable(t.data(), 256, 8), 0);
  EXPECT_EQ(entry(0xA3), (Row{255, 0, 255, 0, 0, 0, 255, 255}));
  ASSERT_EQ(MakeBitExpandTable(t.data(), 256, 2), 0);
  // 0xA3 = 10100011 read from the low bit first gives 1,1,0,0,0,1,0,1.
  EXPECT_EQ(entry(0xA3), (Row{1, 1, 0, 0, 0, 1, 0, 1}));
  ASSERT_EQ(MakeBitExpandTable(t.data(), 256, 1 | 8), 0);
  EXPECT_EQ(entry(0xA3), (Row{0, 255, 0, 255, 255, 255, 0, 0}));
}

TEST(ExpandTables, NibbleExpandFlags) {
  std::vector<uint8_t> t(512);
  // Each entry is 2 bytes, the high nibble first.
  auto entry = [&t](int v) { return std::vector<int>{t[2 * v], t[2 * v + 1]}; };
  ASSERT_EQ(MakeNibbleExpandTable(t.data(), 256, 0), 0);
  EXPECT_EQ(entry(0x3C), (std::vector<int>{3, 12}));
  ASSERT_EQ(MakeNibbleExpandTable(t.data(), 256, 8), 0);
  // Flag 8 multiplies each nibble by 17: 3 becomes 51 and 12 becomes 204.
  EXPECT_EQ(entry(0x3C), (std::vector<int>{51, 204}));
  EXPECT_EQ(entry(0xF0), (std::vector<int>{255, 0}));
  ASSERT_EQ(MakeNibbleExpandTable(t.data(), 256, 2), 0);
  EXPECT_EQ(entry(0x3C), (std::vector<int>{12, 3}));
  ASSERT_EQ(MakeNibbleExpandTable(t.data(), 256, 1), 0);
  // Here inversion turns 0x3C into 0xC3, which matches the swapped result of flag 2.
  EXPECT_EQ(entry(0x3C), (std::vector<int>{12, 3}));
  ASSERT_EQ(MakeNibbleExpandTable(t.data(), 256, 4), 0);
  // 0x1E with each nibble's bits mirrored: 0001 becomes 1000 = 8, and 1110 becomes 0111 = 7.
  EXPECT_EQ(entry(0x1E), (std::vector<int>{8, 7}));
}

TEST(ExpandTables, NullTableAndShortLength) {
  std::vector<uint8_t> t(256 * 8);
  // All three builders share one signature, so they run through the same error checks.
  for (auto make : {MakeBitUnpackTable, MakeBitExpandTable, MakeNibbleExpandTable}) {
    EXPECT_EQ(make(nullptr, 256, 0), -202);
    EXPECT_EQ(make(t.data(), 255, 0), -101);
  }
}

}  // namespace
