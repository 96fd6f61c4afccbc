// The two-level test: only the width of each row counts, any other value
// anywhere makes the image gray.
#include <gtest/gtest.h>

#include "movra_image_builder.h"
#include "mvwrappers/wrappers.h"

namespace {

TEST(FnIsTwoLevel, AnyValueBesidesBlackAndWhiteAnywhere) {
  constexpr int kWidth = 37, kHeight = 5;  // rows of 40 bytes: three fill bytes
  // One pixel overwritten with value, and the result FnIsTwoLevel must give.
  struct Case {
    const char* name;
    int x, y;
    uint8_t value;
    int want;
  } cases[] = {
      {"black and white only", 0, 0, 255, 1},     {"1 at the first pixel", 0, 0, 1, 0},
      {"254 at the last pixel", kWidth - 1, kHeight - 1, 254, 0}, {"127 mid-row", 17, 2, 127, 0},
      {"128 at a row's end", kWidth - 1, 3, 128, 0}, {"2 at the 32nd pixel", 31, 4, 2, 0},
      {"fill bytes do not count", kWidth + 1, 2, 77, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMovraImg img;
    mvtest::MakeMovraImage(img, kWidth, kHeight, 8, 1);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) img.RowPtr(y)[x] = (x + y) % 3 ? 255 : 0;
    // In the last case x = 38 lies in the row's fill bytes 37 to 39, so no pixel changes.
    img.RowPtr(c.y)[c.x] = c.value;
    EXPECT_EQ(FnIsTwoLevel(&img), c.want);
  }
}

TEST(FnIsTwoLevel, OnlyEightBitGrayImagesAreTwoLevel) {
  CMovraImg empty, wide, colour;
  mvtest::MakeMovraImage(wide, 4, 2, 16, 1);
  mvtest::MakeMovraImage(colour, 4, 2, 8, 3);
  // An image with no samples, a 16-bit image and a 3-channel image all give 0.
  EXPECT_EQ(FnIsTwoLevel(&empty), 0);
  EXPECT_EQ(FnIsTwoLevel(&wide), 0);
  EXPECT_EQ(FnIsTwoLevel(&colour), 0);
}

}  // namespace
