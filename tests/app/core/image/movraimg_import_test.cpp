/*
 * Checks how files and DIB containers are imported into typed working images. Load with kind 1
 * reads BMP and kind 2 reads TIFF, while FromDib and FromDibHandle convert a container already in
 * memory. Pillow, run through Python scripts in a temporary folder, writes many of the files and
 * decodes every BMP to RGB bytes. TypedToRgb turns each import into those same bytes for
 * comparison. Other cases trace rows by hand: bit unpacking, row order for deep containers, and
 * blocks owned by the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/mvimage.h"
#include "mvimage/movraimg.h"
#include "reference_tools.h"

namespace {

using imgtest::BmpRecipe;
using imgtest::MakeBmp;
using mvtest::ReadBytes;
using mvtest::RunPython;
using mvtest::TempDir;
using mvtest::WriteBytes;

// Top-down R, G, B of a typed 8-bit gray or 24-bit image.
std::vector<uint8_t> TypedToRgb(const CMovraImg& img) {
  const tag_IMAGEDESC& d = img.GetDesc();
  std::vector<uint8_t> out;
  for (int y = 0; y < d.height; ++y) {
    // Only the first width pixels of each row are read, so fill bytes at row ends never reach the
    // output.
    const uint8_t* row = img.RowPtr(y);
    for (int x = 0; x < d.width; ++x) {
      // Gray samples are repeated three times. 24-bit rows hold B, G, R and are reordered to R, G,
      // B to match Pillow's bytes.
      if (d.channels == 1) out.insert(out.end(), {row[x], row[x], row[x]});
      else out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
  }
  return out;
}

// Pillow's files of every kind it writes, and Pillow's RGB decoding of
// every .bmp in the folder (name.rgb).
const char* kMakeAndDecode = R"PY(
import glob, os, sys
import numpy as np
from PIL import Image
d = sys.argv[1]
rng = np.random.default_rng(11)
Image.fromarray((rng.integers(0, 2, (5, 11)) * 255).astype(np.uint8)).convert('1').save(d + '/bw.bmp')
Image.fromarray(rng.integers(0, 256, (4, 7), dtype=np.uint8), 'L').save(d + '/gray.bmp')
p = Image.fromarray(rng.integers(0, 256, (3, 5), dtype=np.uint8), 'P')
p.putpalette(list(rng.integers(0, 256, 768, dtype=np.uint8)))
p.save(d + '/colour8.bmp')
Image.fromarray(rng.integers(0, 256, (3, 5, 3), dtype=np.uint8)).save(d + '/rgb.bmp')
Image.fromarray(rng.integers(0, 256, (3, 5, 4), dtype=np.uint8), 'RGBA').save(d + '/rgba.bmp')
for f in glob.glob(d + '/*.bmp'):
    with Image.open(f) as im:
        open(f[:-4] + '.rgb', 'wb').write(im.convert('RGB').tobytes())
)PY";

// Overwrites MakeBmp's palette with an evenly spaced gray ramp. The step 255 / (entries - 1) is
// 255 at 1 bit, 17 at 4 bits and 1 at 8 bits, so the ends are exactly 0 and 255; whiteFirst
// reverses the ramp. Offset 54 is the 14-byte file header plus the 40-byte header, so the recipe
// needs both of these and a bit count of 1, 4 or 8. The fourth byte of each entry is left as
// MakeBmp wrote it.
std::vector<uint8_t> GrayPaletteBmp(BmpRecipe recipe, bool whiteFirst = false) {
  std::vector<uint8_t> f = MakeBmp(recipe);
  const int entries = imgtest::ImpliedEntries(recipe.bitCount);
  const int step = 255 / (entries - 1);
  for (int i = 0; i < entries; ++i) {
    const int v = whiteFirst ? 255 - i * step : i * step;
    for (int c = 0; c < 3; ++c) f[54 + 4 * i + c] = static_cast<uint8_t>(v);
  }
  return f;
}

// The palette decides the type. Two-level black then white gives type 1, the same entries white
// first give 24, and gray palettes give 8. Coloured palettes and direct colour give 24.
TEST(CMovraImgImport, EveryBmpKindAgainstPillow) {
  TempDir dir;
  auto recipe = [](int bits, int width, uint8_t seed) {
    BmpRecipe s;
    s.bitCount = bits;
    s.width = width;
    s.height = 3;
    s.seed = seed;
    return s;
  };
  // Hand-made kinds Pillow does not write; odd widths and row patterns that
  // differ top to bottom.
  WriteBytes(dir.file("bw_reversed.bmp"), GrayPaletteBmp(recipe(1, 11, 0x35), true));
  WriteBytes(dir.file("gray4.bmp"), GrayPaletteBmp(recipe(4, 7, 0x21)));
  WriteBytes(dir.file("colour4.bmp"), MakeBmp(recipe(4, 7, 0x21)));
  WriteBytes(dir.file("colour1.bmp"), MakeBmp(recipe(1, 13, 0x5A)));
  WriteBytes(dir.file("gray8ramp.bmp"), GrayPaletteBmp(recipe(8, 5, 9)));
  // Core headers store 3-byte palette entries, which GrayPaletteBmp's offsets do not fit, so core8
  // keeps MakeBmp's coloured palette and imports as 24.
  BmpRecipe core = recipe(24, 5, 3);
  core.headerSize = 12;
  WriteBytes(dir.file("core24.bmp"), MakeBmp(core));
  core.bitCount = 8;
  WriteBytes(dir.file("core8.bmp"), MakeBmp(core));
  std::string log;
  // The script writes Pillow's own files beside these, then writes a .rgb decoding of every .bmp
  // in the folder, the hand-made ones included.
  ASSERT_EQ(RunPython(kMakeAndDecode, {dir.path()}, &log), 0) << log;

  struct Case { const char* name; int type; };
  const Case cases[] = {{"bw", 1},       {"bw_reversed", 24}, {"gray4", 8},     {"colour4", 24},
                        {"colour1", 24}, {"gray", 8},         {"gray8ramp", 8}, {"colour8", 24},
                        {"rgb", 24},     {"rgba", 24},        {"core24", 24},   {"core8", 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMovraImg img;
    ASSERT_EQ(img.Load(dir.file(std::string(c.name) + ".bmp").c_str(), 1), 0);
    EXPECT_EQ(img.GetType(), c.type);
    const tag_IMAGEDESC& d = img.GetDesc();
    // Whatever the file's depth or row order, each of these imports comes out top-down with 8-bit
    // samples and 4-byte row alignment.
    EXPECT_EQ(d.bottomUp, 0);
    EXPECT_EQ(d.bitsPerSample, 8);
    EXPECT_EQ(d.colourType, c.type == 24 ? 3 : 0);
    EXPECT_EQ(d.alignment, 4);
    EXPECT_EQ(TypedToRgb(img), ReadBytes(dir.file(std::string(c.name) + ".rgb")));
    if (c.type != 24) {
      EXPECT_TRUE(img.IsGrayPalette());
    }
  }
}

// Traces how 4-bit and 1-bit indices become 8-bit gray samples through the ramp.
TEST(CMovraImgImport, GrayValuesOfTwoLevelAndFourBitImports) {
  BmpRecipe s;
  s.bitCount = 4;
  s.width = 3;
  s.height = 1;
  s.seed = 0xF0;  // row bytes F0 F1 F2 F3: pixels 15, 0, 15
  TempDir dir;
  WriteBytes(dir.file("g4.bmp"), GrayPaletteBmp(s));
  CMovraImg img;
  ASSERT_EQ(img.Load(dir.file("g4.bmp").c_str(), 1), 0);
  // With the 16-entry ramp, index 15 is 15 * 17 = 255. The fourth byte is the fill of the 3-pixel
  // row, which reads 0.
  EXPECT_EQ((std::vector<int>{img.GetBits()[0], img.GetBits()[1], img.GetBits()[2], img.GetBits()[3]}),
            (std::vector<int>{255, 0, 255, 0}));
  s.bitCount = 1;
  s.width = 10;
  s.seed = 0xA5;  // 1010 0101, then 1010 0110
  WriteBytes(dir.file("b1.bmp"), GrayPaletteBmp(s));
  ASSERT_EQ(img.Load(dir.file("b1.bmp").c_str(), 1), 0);
  EXPECT_EQ(img.GetType(), 1);
  // The ten bits 1010 0101 10 give 255, 0, 255, 0, 0, 255, 0, 255, 255, 0. The two zero bytes
  // after them are the fill that brings the row to 12 bytes.
  EXPECT_EQ(std::vector<uint8_t>(img.GetBits(), img.GetBits() + 12),
            (std::vector<uint8_t>{255, 0, 255, 0, 0, 255, 0, 255, 255, 0, 0, 0}));
}

// A 16-bit BMP, and 16-bit containers with colour 1 or 7, give -998. An empty container, a 2-bit
// container, a null path and kind 3 give -1.
TEST(CMovraImgImport, UnsupportedKinds) {
  TempDir dir;
  BmpRecipe s;
  s.bitCount = 16;
  WriteBytes(dir.file("x16.bmp"), MakeBmp(s));
  CMovraImg img;
  ASSERT_EQ(img.CreateTypedEx(2, 2, 8, 0), 0);
  EXPECT_EQ(img.Load(dir.file("x16.bmp").c_str(), 1), -998);
  EXPECT_TRUE(img.HasImage());  // a failed import keeps the image
  EXPECT_EQ(img.GetDesc().width, 2);
  CMvrImg empty;
  EXPECT_EQ(img.FromDib(empty), -1);
  CMvrImg dib;
  ASSERT_EQ(dib.CreateEx(2, 2, 16, 1, 1), 0);
  EXPECT_EQ(img.FromDib(dib), -998);
  ASSERT_EQ(dib.CreateEx(2, 2, 16, 7, 1), 0);
  EXPECT_EQ(img.FromDib(dib), -998);
  ASSERT_EQ(dib.Create(2, 2, 2), 0);
  EXPECT_EQ(img.FromDib(dib), -1);
  EXPECT_EQ(img.Load(nullptr, 1), -1);
  EXPECT_EQ(img.Load("x", 3), -1);
}

// FromDib keeps the depth, takes the type from bits and colour, and turns the rows over: typed row
// y holds the bytes of container row 3 - y of the 4.
TEST(CMovraImgImport, RawRowsKeepDepthAndTurnTopFirst) {
  for (auto [bits, colour, type] : {std::tuple{16, 0, 16}, {16, 3, 48}, {16, 5, 64}, {8, 5, 32}}) {
    CMvrImg rows;
    ASSERT_EQ(rows.CreateEx(3, 4, bits, colour, 1), 0);
    imgtest::FillPattern(rows);
    CMovraImg img;
    ASSERT_EQ(img.FromDib(rows), 0);
    EXPECT_EQ(img.GetType(), type);
    EXPECT_EQ(img.GetDesc().bottomUp, 0);
    for (int y = 0; y < 4; ++y)
      EXPECT_EQ(std::memcmp(img.RowPtr(y), rows.RowPtr(3 - y), img.GetDesc().stride), 0);
  }
}

// FromDibHandle reads a block it does not own. It builds its own block, leaves the lock count at 0
// as it found it, and leaves the freeing to the caller.
TEST(CMovraImgImport, FromDibHandleLeavesTheBlockToTheCaller) {
  CMvrImg maker;
  ASSERT_EQ(maker.Create(9, 2, 32), 0);
  imgtest::FillPattern(maker);
  HMEMBLOCK block = maker.Detach();
  MemUnlock(block);
  CMovraImg img;
  ASSERT_EQ(img.FromDibHandle(block), 0);
  EXPECT_EQ(MemLockCount(block), 0);
  EXPECT_NE(img.GetHandle(), block);
  EXPECT_EQ(img.GetType(), 24);
  // Bottom-up 32-bit rows: the fourth byte of each pixel dropped.
  auto* base = static_cast<uint8_t*>(MemLock(block));
  // The rows follow the 40-byte header directly, and each row is 9 * 4 = 36 bytes. The second
  // stored row, which is typed row 0 of the 2-row bottom-up image, therefore starts at 40 + 36.
  const uint8_t* lastRow = base + 40 + 36;
  EXPECT_EQ(std::memcmp(img.RowPtr(0), lastRow, 3), 0);
  EXPECT_EQ(std::memcmp(img.RowPtr(0) + 3, lastRow + 4, 3), 0);
  MemFree(block);
  EXPECT_EQ(img.FromDibHandle(nullptr), -1);
}

// In row 1 of the 1-bit TIFF, values 4 and 5 give 4 % 2 = 0 and 5 % 2 = 1, hence 0 then 255. The
// 16-bit gray file keeps its depth as type 16, and the pixel at x 3, y 2 is 11 * 5000 = 55000.
TEST(CMovraImgImport, TiffKindsThroughLoad) {
  TempDir dir;
  const char* make = R"PY(
import sys
import numpy as np
from PIL import Image
d = sys.argv[1]
Image.fromarray((np.arange(12).reshape(3, 4) % 2 * 255).astype(np.uint8)).convert('1').save(d + '/bw.tif')
Image.fromarray(np.arange(12, dtype=np.uint16).reshape(3, 4) * 5000).save(d + '/g16.tif')
)PY";
  std::string log;
  ASSERT_EQ(RunPython(make, {dir.path()}, &log), 0) << log;
  CMovraImg img;
  ASSERT_EQ(img.Load(dir.file("bw.tif").c_str(), 2), 0);
  EXPECT_EQ(img.GetType(), 1);
  EXPECT_EQ((std::vector<int>{img.RowPtr(1)[0], img.RowPtr(1)[1]}), (std::vector<int>{0, 255}));
  ASSERT_EQ(img.Load(dir.file("g16.tif").c_str(), 2), 0);
  EXPECT_EQ(img.GetType(), 16);
  uint16_t px[4];
  ASSERT_EQ(img.GetPixel(px, 3, 2), 0);
  EXPECT_EQ(px[0], 55000);
}

}  // namespace
