// BMP files whose rows a working image holds as they are go from the file
// straight into place; the result must be the import's, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/movraimg.h"
#include "reference_tools.h"

namespace {

using imgtest::BmpRecipe;
using imgtest::MakeBmp;
using imgtest::BlockBytes;

// The general road: the file as a packed DIB, then imported.
int LoadThroughDib(const std::string& path, CMovraImg& out) {
  CMvrImg dib;
  if (int rc = dib.LoadBmp(path.c_str())) return rc;
  return out.FromDib(dib);
}

TEST(CMovraImgLoadBmp, RowsReadStraightAreThoseOfTheImport) {
  struct Case {
    std::string what;
    BmpRecipe recipe;
  };
  std::vector<Case> cases;
  auto add = [&cases](std::string what, const std::function<void(BmpRecipe&)>& change) {
    BmpRecipe s;
    change(s);
    cases.push_back({std::move(what), s});
  };
  // Widths 1..5 give every amount of row padding; the file's padding bytes
  // are not zero.
  for (int w = 1; w <= 5; ++w) {
    add("24 bits, width " + std::to_string(w), [w](BmpRecipe& s) { s.bitCount = 24, s.width = w, s.height = 3; });
    add("gray, width " + std::to_string(w),
        [w](BmpRecipe& s) { s.bitCount = 8, s.grayPalette = true, s.width = w, s.height = 3; });
  }
  // More rows than one read takes, in blocks of an image's size.
  add("24 bits, large", [](BmpRecipe& s) { s.bitCount = 24, s.width = 701, s.height = 600; });
  add("gray, large", [](BmpRecipe& s) { s.bitCount = 8, s.grayPalette = true, s.width = 1030, s.height = 1100; });
  add("coloured palette", [](BmpRecipe& s) { s.bitCount = 8, s.width = 5; });
  add("gray ramp cut to 16 entries", [](BmpRecipe& s) { s.bitCount = 8, s.grayPalette = true, s.clrUsed = 16; });
  add("bare 24 bits", [](BmpRecipe& s) { s.bitCount = 24, s.bare = true; });
  add("core header 24 bits", [](BmpRecipe& s) { s.bitCount = 24, s.headerSize = 12; });
  add("colour table ahead of 24-bit rows", [](BmpRecipe& s) { s.bitCount = 24, s.clrUsed = 16, s.paletteEntries = 16; });
  add("24 bits cut short", [](BmpRecipe& s) { s.bitCount = 24, s.width = 5, s.rowBytesCut = 1; });
  add("gray cut short", [](BmpRecipe& s) { s.bitCount = 8, s.grayPalette = true, s.rowBytesCut = 7; });
  add("top-down 24 bits", [](BmpRecipe& s) { s.bitCount = 24, s.height = -2; });
  add("4 bits", [](BmpRecipe& s) { s.bitCount = 4, s.width = 7; });

  mvtest::TempDir dir;
  const std::string path = dir.file("x.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mvtest::WriteBytes(path, MakeBmp(c.recipe));
    CMovraImg expected;
    const int want = LoadThroughDib(path, expected);
    CMovraImg image;
    ASSERT_EQ(image.CreateTypedEx(2, 2, 8, 3), 0);
    imgtest::FillPattern(image, 9);
    const std::vector<uint8_t> before = BlockBytes(image);
    ASSERT_EQ(image.Load(path.c_str(), 1), want);
    if (want != 0) {
      // A failed load keeps the image it had.
      EXPECT_EQ(BlockBytes(image), before);
      continue;
    }
    EXPECT_EQ(image.GetType(), expected.GetType());
    EXPECT_EQ(std::memcmp(&image.GetDesc(), &expected.GetDesc(), sizeof(tag_IMAGEDESC)), 0);
    EXPECT_EQ(BlockBytes(image), BlockBytes(expected));
  }
}

TEST(CMovraImgLoadBmp, MemoryFailureIsReportedAsByTheImport) {
  mvtest::TempDir dir;
  const std::string path = dir.file("x.bmp");
  BmpRecipe recipe;
  recipe.bitCount = 24;
  mvtest::WriteBytes(path, MakeBmp(recipe));
  CMovraImg image;
  imgtest::FailAllocations fail;
  EXPECT_EQ(image.Load(path.c_str(), 1), -3);
  EXPECT_FALSE(image.HasImage());
}

}  // namespace
