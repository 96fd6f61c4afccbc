// De-interlace: every second row of the chosen field.
#include <gtest/gtest.h>

#include "mvgeometry.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

// A source whose every sample names its row.
TestImage RowNumbered(int width, int height, int bits, int channels) {
  // The fifth argument is the padding after each row, so the source rows are packed end to end
  // with nothing after the last one.
  TestImage src(width, height, bits, channels, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) src.set(x, y, 10 * (y + 1) + c);
  return src;
}

TEST(DeInterlace, TakesTheChosenField) {
  struct Case {
    int bits, channels, field;
    int rows[3];
  };
  // A field of 256 or -1 is expected to take the odd rows like field 1. So any non-zero field
  // selects the second field, and 256 is not cut down to its low byte, which would be 0.
  const Case cases[] = {{8, 1, 0, {0, 2, 4}},  {8, 1, 1, {1, 3, 5}},   {16, 3, 1, {1, 3, 5}},
                        {8, 4, 0, {0, 2, 4}},  {16, 4, 1, {1, 3, 5}},  {8, 3, 256, {1, 3, 5}},
                        {8, 1, -1, {1, 3, 5}}};
  for (const Case& c : cases) {
    TestImage src = RowNumbered(4, 6, c.bits, c.channels);
    TestImage dst(4, 3, c.bits, c.channels);
    ASSERT_EQ(GEOMETRY_DeInterlace(&dst.desc, dst.data(), &src.desc, src.data(), 0, c.field), 0);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        for (int s = 0; s < c.channels; ++s)
          ASSERT_EQ(dst.get(x, y, s), src.get(x, c.rows[y], s)) << "field " << c.field << " row " << y;
  }
}

// A destination taller than the field gets no rows from below the source
// (the source buffer ends exactly after its last row).
TEST(DeInterlace, StopsAtTheLastRowOfTheField) {
  // A 5-row source has rows 0, 2 and 4 in field 0 but only rows 1 and 3 in field 1. The 5-row
  // destination is filled with 0xAA so that rows the call never writes can be seen.
  for (int field : {0, 1}) {
    TestImage src = RowNumbered(3, 5, 8, 1);
    TestImage dst(3, 5, 8, 1, 0, 0xAA);
    ASSERT_EQ(GEOMETRY_DeInterlace(&dst.desc, dst.data(), &src.desc, src.data(), 0, field), 0);
    const int rows = field == 0 ? 3 : 2;
    for (int y = 0; y < 5; ++y)
      EXPECT_EQ(dst.get(1, y), y < rows ? src.get(1, 2 * y + field) : 0xAAu) << field << " " << y;
  }
}

TEST(DeInterlace, RefusesOtherMethodsFirstThenLayouts) {
  TestImage src = RowNumbered(4, 6, 8, 1);
  TestImage dst(4, 3, 8, 1, 0, 7);
  // Method 1 gets -4 even while the destination's depth is invalid, so the method is checked
  // before the layout. The later -1 cases show layout refusals once the method is 0.
  EXPECT_EQ(GEOMETRY_DeInterlace(&dst.desc, dst.data(), &src.desc, src.data(), 1, 0), -4);
  dst.desc.bitsPerSample = 4;
  EXPECT_EQ(GEOMETRY_DeInterlace(&dst.desc, dst.data(), &src.desc, src.data(), 1, 0), -4);
  EXPECT_EQ(GEOMETRY_DeInterlace(&dst.desc, dst.data(), &src.desc, src.data(), 0, 0), -1);
  dst.desc.bitsPerSample = 8;
  dst.desc.colourType = 1;
  EXPECT_EQ(GEOMETRY_DeInterlace(&dst.desc, dst.data(), &src.desc, src.data(), 0, 0), -1);
  // The refused calls wrote nothing: the prefilled 7 is still there.
  EXPECT_EQ(dst.get(0, 0), 7u);
}

}  // namespace
