/*
 * Checks the slot that holds a main image, a converted image, a quarter image and a display
 * source. MakeInfoText builds a size-and-kind text from the main image's type. MakeDisplay runs
 * the table conversion that the type needs, points the display source at the result or at the main
 * image, and then makes the quarter from that source. Copying or assigning a slot must rebuild
 * these links inside the copy's own images. Cases call SetType after CreateTypedEx, so they can
 * force a type that creation did not give.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/movrachildimg.h"

namespace {

// Each case creates a 640 by 480 main image and then sets its type. The text follows the type, so
// 8-bit gray samples typed 1 get the two-level text, not the gray one.
TEST(CMovraChildImg, InformationTextOfEveryType) {
  struct Case { int bits, colour, type; const char* text; };
  const Case cases[] = {
      {8, 0, 1, " 640×480  (2色) "},        {8, 0, 8, " 640×480  (Gray 8bit) "},
      {16, 0, 16, " 640×480  (Gray 16bit) "}, {8, 3, 24, " 640×480  (RGB 8bit) "},
      {8, 5, 32, " 640×480  (CMYK 8bit) "},   {16, 3, 48, " 640×480  (RGB 16bit) "},
      {16, 5, 64, " 640×480  (CMYK 16bit) "},
  };
  CMovraChildImg slot;
  // A new slot's text is empty, and ppInfoText points at the very text that GetInfoText returns,
  // not at a copy of it.
  EXPECT_STREQ(slot.GetInfoText(), "");
  EXPECT_EQ(*slot.ppInfoText, slot.GetInfoText());
  for (const Case& c : cases) {
    ASSERT_EQ(slot.GetMain()->CreateTypedEx(640, 480, c.bits, c.colour), 0);
    slot.GetMain()->SetType(c.type);
    ASSERT_EQ(slot.MakeInfoText(), 0);
    EXPECT_STREQ(slot.GetInfoText(), c.text);
  }
  // Type 12 has no text. While the image is still there, MakeInfoText returns -2 and keeps the
  // text of the last success. After Free the same failure leaves the text empty.
  slot.GetMain()->SetType(12);
  EXPECT_EQ(slot.MakeInfoText(), -2);
  EXPECT_STREQ(slot.GetInfoText(), " 640×480  (CMYK 16bit) ");
  slot.GetMain()->Free();
  slot.GetMain()->SetType(12);
  EXPECT_EQ(slot.MakeInfoText(), -2);
  EXPECT_STREQ(slot.GetInfoText(), "");
}

// Tables for MakeDisplay. t16 maps a 16-bit value to its high byte, for example 0x1234 to 0x12,
// and t8 maps each byte to itself. The lut only points into these vectors, so a Tables must
// outlive every MakeDisplay call that uses its lut.
struct Tables {
  std::vector<uint8_t> t16 = std::vector<uint8_t>(65536), t8 = std::vector<uint8_t>(256);
  tag_DISPLAYLUT lut{};
  Tables() {
    for (int i = 0; i < 65536; ++i) t16[i] = static_cast<uint8_t>(i >> 8);
    for (int i = 0; i < 256; ++i) t8[i] = static_cast<uint8_t>(i);
    lut.gray16To8 = t16.data();
    for (auto& t : lut.rgb48To24) t = t16.data();
    for (auto& t : lut.cmyk64To32) t = t16.data();
    lut.ucr = t8.data();
    lut.inverseBg = t8.data();
    lut.cmykMethod = 1;
  }
};

// Only the 16-bit and CMYK types are converted. 8-bit gray and 24-bit RGB are shown from the main
// image and leave the converted image empty. The quarter is made from the display source, so it
// has that source's type, and its width is 9 / 4 = 2.
TEST(CMovraChildImg, MakeDisplayConvertsAndMakesTheQuarter) {
  Tables t;
  CMovraChildImg slot;
  for (auto [bits, colour, type, converted] :
       {std::tuple{8, 0, 8, false}, {8, 3, 24, false}, {16, 0, 16, true}, {8, 5, 32, true},
        {16, 3, 48, true}, {16, 5, 64, true}}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(slot.GetMain()->CreateTypedEx(9, 8, bits, colour), 0);
    ASSERT_EQ(slot.MakeDisplay(t.lut), 0);
    EXPECT_EQ(slot.GetDisplaySource(), converted ? slot.GetConverted() : slot.GetMain());
    EXPECT_EQ(slot.GetConverted()->HasImage(), converted);
    ASSERT_TRUE(slot.GetQuarter()->HasImage());
    EXPECT_EQ(slot.GetQuarter()->GetDesc().width, 2);
    EXPECT_EQ(slot.GetQuarter()->GetType(), slot.GetDisplaySource()->GetType());
  }
}

// A failed MakeDisplay must not leave the quarter of the earlier success behind. The display
// source falls back to the main image, and both the converted and the quarter images are emptied.
TEST(CMovraChildImg, FailedConversionLeavesMainAndNoStaleQuarter) {
  Tables t;
  CMovraChildImg slot;
  ASSERT_EQ(slot.GetMain()->CreateTypedEx(8, 8, 16, 0), 0);
  ASSERT_EQ(slot.MakeDisplay(t.lut), 0);
  ASSERT_TRUE(slot.GetQuarter()->HasImage());
  // The copy keeps every other table, so the failure comes from the one table removed.
  tag_DISPLAYLUT missing = t.lut;
  missing.gray16To8 = nullptr;
  EXPECT_EQ(slot.MakeDisplay(missing), -2);
  EXPECT_EQ(slot.GetDisplaySource(), slot.GetMain());
  EXPECT_FALSE(slot.GetQuarter()->HasImage());
  EXPECT_FALSE(slot.GetConverted()->HasImage());
  // CMYK needs the UCR and inverse-BG tables whatever the method.
  ASSERT_EQ(slot.GetMain()->CreateTypedEx(8, 8, 8, 5), 0);
  missing = t.lut;
  missing.cmykMethod = 2;
  missing.inverseBg = nullptr;
  EXPECT_EQ(slot.MakeDisplay(missing), -2);
  ASSERT_EQ(slot.GetMain()->CreateTypedEx(8, 8, 16, 5), 0);
  missing = t.lut;
  // Only the fourth 16-to-8 table of the CMYK set is missing here.
  missing.cmyk64To32[3] = nullptr;
  EXPECT_EQ(slot.MakeDisplay(missing), -2);
  // Type 12 has no display conversion at all and gives -1, unlike the missing tables, which gave
  // -2.
  slot.GetMain()->SetType(12);
  EXPECT_EQ(slot.MakeDisplay(t.lut), -1);
}

// A copy or assignment gives the main image a new block and points the display source at the
// copy's own converted or main image. Self-assignment keeps the image. Clear empties every image
// and the display source, and the main type afterwards reads 8.
TEST(CMovraChildImg, CopiesPointIntoTheirOwnImagesAndClearEmpties) {
  Tables t;
  CMovraChildImg slot;
  ASSERT_EQ(slot.GetMain()->CreateTypedEx(8, 8, 16, 3), 0);
  imgtest::FillPattern(*slot.GetMain());
  ASSERT_EQ(slot.MakeDisplay(t.lut), 0);
  ASSERT_EQ(slot.MakeInfoText(), 0);
  CMovraChildImg copy(slot);
  EXPECT_EQ(copy.GetDisplaySource(), copy.GetConverted());
  EXPECT_NE(copy.GetMain()->GetHandle(), slot.GetMain()->GetHandle());
  EXPECT_EQ(copy.GetMain()->GetType(), 48);
  EXPECT_STREQ(copy.GetInfoText(), slot.GetInfoText());
  // 8 rows of 48 bytes each: 8 pixels times 3 channels times 2 bytes, which needs no fill at
  // 4-byte alignment.
  EXPECT_EQ(std::memcmp(copy.GetMain()->GetBits(), slot.GetMain()->GetBits(), 8 * 48), 0);
  CMovraChildImg assigned;
  assigned = slot;
  EXPECT_EQ(assigned.GetDisplaySource(), assigned.GetConverted());
  assigned = assigned;
  EXPECT_TRUE(assigned.GetMain()->HasImage());
  // The second assignment comes from a slot that shows its main image, so the converted image left
  // in assigned by the first assignment must be emptied.
  slot.GetMain()->SetType(24);
  ASSERT_EQ(slot.GetMain()->CreateTypedEx(8, 8, 8, 3), 0);
  ASSERT_EQ(slot.MakeDisplay(t.lut), 0);
  assigned = slot;
  EXPECT_EQ(assigned.GetDisplaySource(), assigned.GetMain());
  EXPECT_FALSE(assigned.GetConverted()->HasImage());
  assigned.Clear();
  EXPECT_EQ(assigned.GetDisplaySource(), nullptr);
  EXPECT_FALSE(assigned.GetMain()->HasImage());
  EXPECT_FALSE(assigned.GetQuarter()->HasImage());
  EXPECT_EQ(assigned.GetMain()->GetType(), 8);
}

}  // namespace
