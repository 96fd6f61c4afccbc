/*
 * Checks the main window's path and format rules: the format from a file's suffix, the save format
 * given by a type and filter index and the reverse, suffix replacement, the first name offered on
 * saving, and the text form of the window placement.
 */
#include <gtest/gtest.h>

#include "mvmainwin/filerules.h"

using namespace mvmain;

TEST(FileRules, FormatFromTheFileNamesOwnSuffix) {
  struct Row { const char* path; int format; const char* suffix; };
  // The suffix is only the part after the last dot of the file name, matched without regard to
  // case. No suffix reads as raw, and an unknown one as no format.
  const Row rows[] = {
      {"/img/a.bmp", kFormatBmp, ".bmp"},   {"/img/a.BMP", kFormatBmp, ".BMP"},
      {"/img/a.TIF", kFormatTiff, ".TIF"},  {"/img/a.tiff", kFormatTiff, ".tiff"},
      {"/img/a.raw", kFormatRaw, ".raw"},   {"/img/a", kFormatRaw, ""},
      {"/img/a.jpg", kFormatNone, ".jpg"},  {"/img/v1.2/scan", kFormatRaw, ""},  // dotted folder
      {"/img/v1.2/scan.bmp", kFormatBmp, ".bmp"}, {"a.b.tif", kFormatTiff, ".tif"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FormatFromPath(r.path), r.format) << r.path;
    EXPECT_EQ(FileSuffix(r.path), r.suffix) << r.path;
  }
}

TEST(FileRules, SaveFormatByTypeAndFilter) {
  struct Row { int type, filter, format; };
  // Filter indexes count from 1 in each type's list; type 8, for example, lists BMP, TIFF and RAW.
  // An index past the list, or 0, gives no format.
  const Row rows[] = {
      {1, 1, kFormatBmp},   {1, 2, kFormatTiff},  {1, 3, kFormatNone},
      {8, 1, kFormatBmp},   {8, 2, kFormatTiff},  {8, 3, kFormatRaw},  {8, 4, kFormatNone},
      {24, 3, kFormatRaw},  {16, 1, kFormatTiff}, {16, 2, kFormatRaw}, {16, 3, kFormatNone},
      {48, 1, kFormatTiff}, {64, 2, kFormatRaw},  {32, 1, kFormatTiff}, {12, 1, kFormatNone},
      {8, 0, kFormatNone},
  };
  for (const Row& r : rows) EXPECT_EQ(SaveFormat(r.type, r.filter), r.format) << r.type << "/" << r.filter;
  // And back: the filter that writes a type in a format, 0 where none does.
  for (const Row& r : rows)
    if (r.format != kFormatNone) {
      EXPECT_EQ(SaveFilterIndex(r.type, r.format), r.filter) << r.type << "/" << r.filter;
    }
  // A format that a type cannot be written in gets filter 0.
  EXPECT_EQ(SaveFilterIndex(1, kFormatRaw), 0);
  EXPECT_EQ(SaveFilterIndex(16, kFormatBmp), 0);
  EXPECT_EQ(SaveFilterIndex(8, kFormatNone), 0);
  EXPECT_EQ(SaveFilterFor(7), nullptr);
  EXPECT_STREQ(SaveFilterFor(16), "TIFFファイル(*.tif)|*.tif|RAWファイル(*.raw)|*.raw");
}

TEST(FileRules, ReplaceSuffixTouchesOnlyTheName) {
  EXPECT_EQ(ReplaceSuffix("/d/a.bmp", ".tif"), "/d/a.tif");
  EXPECT_EQ(ReplaceSuffix("/d/a", ".bmp"), "/d/a.bmp");
  EXPECT_EQ(ReplaceSuffix("/d.v2/a", ".bmp"), "/d.v2/a.bmp");
  EXPECT_EQ(ReplaceSuffix("/d.v2/a.b.raw", ".tif"), "/d.v2/a.b.tif");
}

TEST(FileRules, InitialSaveName) {
  // A name with a suffix is offered in the save folder, cut at its first dot. A name with no
  // suffix keeps its own path.
  EXPECT_EQ(InitialSaveName("/x/a.b.bmp", "/save"), "/save/a");
  EXPECT_EQ(InitialSaveName("/x/photo", "/save"), "/x/photo");
  EXPECT_EQ(InitialSaveName("/x/.hidden", "/save"), "/x/.hidden");
  EXPECT_EQ(InitialSaveName("/x.y/photo", "/save"), "/x.y/photo");
  EXPECT_EQ(InitialSaveName("", "/save"), "");
}

TEST(FileRules, PlacementRoundTripAndChecks) {
  const Placement p{-4, 20, 800, 600, 1};
  EXPECT_EQ(FormatPlacement(p), "-4,20,800,600,1");
  EXPECT_EQ(ParsePlacement(FormatPlacement(p)), p);
  // Refused inputs are a wrong field count, a non-number, a zero or negative size, another
  // separator, and a value too large for an int. A negative x is accepted above.
  for (const char* bad : {"", "1,2,3,4", "1,2,3,4,x", "1,2,0,4,0", "1,2,3,-4,0", "a,2,3,4,0",
                          "1,2,3,4,0,9", "1;2;3;4;0", "1,2,99999999999,4,0"})
    EXPECT_FALSE(ParsePlacement(bad).has_value()) << bad;
}
