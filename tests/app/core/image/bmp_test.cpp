/*
 * Checks that CMvrImg reads and writes BMP files the way Pillow and ImageMagick do. Reader tests
 * get their files two ways: real files that an embedded Python script makes with both tools, and
 * hand-made bytes from MakeBmp, where a BmpRecipe changes one field at a time. Every loaded image
 * is compared with DibToRgb or with the stored bytes. The tests also pin the return codes: 0
 * success, -1 null path, -2 nothing to save, -3 allocation failure, -4 malformed or unreadable, -5
 * unwritable file and -998 unsupported. Memory hooks show that a short file claiming a huge image
 * reserves no memory for it. Writer tests read the saved file back with Pillow and ImageMagick and
 * reload it through LoadBmp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/movraimg.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"
#include "reference_tools.h"

namespace {

using imgtest::BmpRecipe;
using imgtest::DibToRgb;
using imgtest::MakeBmp;
using mvtest::ReadBytes;
using mvtest::RunPython;
using mvtest::TempDir;
using mvtest::WriteBytes;

// Files written by Pillow and ImageMagick, each with Pillow's RGB decoding
// beside it (name.rgb).
const char* kMakeFiles = R"PY(
import subprocess, sys
import numpy as np
from PIL import Image
d = sys.argv[1]
rng = np.random.default_rng(7)
Image.fromarray((rng.integers(0, 2, (7, 13)) * 255).astype(np.uint8)).convert('1').save(d + '/pil1.bmp')
Image.fromarray(rng.integers(0, 256, (5, 9), dtype=np.uint8), 'L').save(d + '/pilL.bmp')
p = Image.fromarray(rng.integers(0, 256, (6, 11), dtype=np.uint8), 'P')
p.putpalette(list(rng.integers(0, 256, 768, dtype=np.uint8)))
p.save(d + '/pilP.bmp')
Image.fromarray(rng.integers(0, 256, (7, 13, 3), dtype=np.uint8)).save(d + '/pilRGB.bmp')
Image.fromarray(rng.integers(0, 256, (5, 7, 4), dtype=np.uint8), 'RGBA').save(d + '/pilRGBA.bmp')
q = Image.fromarray(rng.integers(0, 16, (5, 9), dtype=np.uint8) * 16, 'L').convert('RGB')
q.save(d + '/few.png')
def magick(*args):
    subprocess.run(['convert', *args], check=True)
magick(d + '/few.png', '-type', 'Palette', '-colors', '16', '-compress', 'None', 'BMP3:' + d + '/im4.bmp')
magick(d + '/pilP.bmp', '-type', 'Palette', '-compress', 'None', 'BMP3:' + d + '/im8.bmp')
magick(d + '/pilRGB.bmp', 'BMP2:' + d + '/core24.bmp')
magick(d + '/pilP.bmp', '-type', 'Palette', 'BMP2:' + d + '/core8.bmp')
magick(d + '/pilL.bmp', '-type', 'Palette', '-compress', 'RLE', 'BMP3:' + d + '/rle8.bmp')
for name in ['pil1', 'pilL', 'pilP', 'pilRGB', 'pilRGBA', 'im4', 'im8', 'core24', 'core8']:
    with Image.open(d + '/' + name + '.bmp') as im:
        open(d + '/' + name + '.rgb', 'wb').write(im.convert('RGB').tobytes())
)PY";

TEST(BmpRead, FilesOfPillowAndImageMagickMatchPillowPixelForPixel) {
  TempDir dir;
  std::string log;
  ASSERT_EQ(RunPython(kMakeFiles, {dir.path()}, &log), 0) << log;
  struct Case { const char* name; int bitCount; int headerBytesInFile; };
  // The BMP2 files carry 12-byte core headers and the others carry 40-byte headers. After loading,
  // all of them must report a 40-byte header.
  const Case cases[] = {{"pil1", 1, 40},   {"pilL", 8, 40}, {"pilP", 8, 40}, {"pilRGB", 24, 40},
                        {"pilRGBA", 32, 40}, {"im4", 4, 40},  {"im8", 8, 40},  {"core24", 24, 12},
                        {"core8", 8, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMvrImg img;
    ASSERT_EQ(img.LoadBmp(dir.file(std::string(c.name) + ".bmp").c_str()), 0);
    EXPECT_EQ(img.GetHeader()->biBitCount, c.bitCount);
    // The header in memory is always the 40-byte form, even when the file had a 12-byte core
    // header.
    EXPECT_EQ(img.GetHeader()->biSize, 40u);
    EXPECT_EQ(img.GetDesc().bottomUp, 1);
    // A loaded image keeps its block locked exactly once.
    EXPECT_EQ(MemLockCount(img.GetHandle()), 1);
    EXPECT_EQ(DibToRgb(img), ReadBytes(dir.file(std::string(c.name) + ".rgb")));
  }
  CMvrImg rle;
  // RLE8 is refused as unsupported rather than as malformed, and the failed load leaves no image
  // behind.
  EXPECT_EQ(rle.LoadBmp(dir.file("rle8.bmp").c_str()), -998);
  EXPECT_FALSE(rle.HasImage());
}

// Loads hand-made bytes; returns the code.
int LoadBytes(const std::vector<uint8_t>& bytes, CMvrImg& img) {
  // LoadBmp takes a path, so the bytes go to a temporary file that only needs to exist for the
  // call.
  TempDir dir;
  WriteBytes(dir.file("x.bmp"), bytes);
  return img.LoadBmp(dir.file("x.bmp").c_str());
}

// The same recipe with and without its file header must decode to the same pixels, so a bare DIB
// is told apart and read correctly.
TEST(BmpRead, BareDibReadsLikeBmp) {
  BmpRecipe recipe;
  CMvrImg withHeader, bare;
  ASSERT_EQ(LoadBytes(MakeBmp(recipe), withHeader), 0);
  recipe.bare = true;
  ASSERT_EQ(LoadBytes(MakeBmp(recipe), bare), 0);
  EXPECT_EQ(DibToRgb(bare), DibToRgb(withHeader));
  // Row bytes seed + i: bottom row first in the file.
  EXPECT_EQ(bare.GetBits()[0], 1);
  RGBQUAD q;
  // The palette is copied through unchanged, so entry 1 reads back exactly as MakeBmp wrote it.
  ASSERT_EQ(bare.GetPaletteEntry(1, &q), 0);
  EXPECT_EQ(q.rgbRed, 1);
  EXPECT_EQ(q.rgbGreen, 254);
  EXPECT_EQ(q.rgbBlue, 3);
}

TEST(BmpRead, ColoursUsedGivesPaletteLengthAndRowsComeFromOffBits) {
  BmpRecipe recipe;
  recipe.clrUsed = 16;
  recipe.paletteEntries = 16;
  CMvrImg img;
  ASSERT_EQ(LoadBytes(MakeBmp(recipe), img), 0);
  // The rows are found through the file's offset to the pixel bits, not by assuming a full
  // palette, so the first stored byte is still 1.
  EXPECT_EQ(img.GetBits()[0], 1);
  RGBQUAD q;
  ASSERT_EQ(img.GetPaletteEntry(15, &q), 0);
  EXPECT_EQ(q.rgbRed, 15);
  // Entries past the 16 in the file come back zero-filled.
  ASSERT_EQ(img.GetPaletteEntry(16, &q), 0);
  EXPECT_EQ(q.rgbRed, 0);
  EXPECT_EQ(q.rgbGreen, 0);
  // biClrUsed is rewritten from 16 to 256 because the loaded block always holds all 256 entries.
  EXPECT_EQ(img.GetHeader()->biClrUsed, 256u);  // the block holds the whole palette
  // A bare DIB with a short palette: the rows follow its 16 entries.
  recipe.bare = true;
  CMvrImg bare;
  ASSERT_EQ(LoadBytes(MakeBmp(recipe), bare), 0);
  EXPECT_EQ(DibToRgb(bare), DibToRgb(img));
}

// A 12-byte core header stores 3-byte palette entries, which the loader widens to RGBQUAD with
// rgbReserved 0. For entry 255 the blue byte is 255*3 = 765, kept to 8 bits as 253.
TEST(BmpRead, CoreHeaderWidensPaletteAndHasNoneAt24Bits) {
  BmpRecipe recipe;
  recipe.headerSize = 12;
  CMvrImg img;
  ASSERT_EQ(LoadBytes(MakeBmp(recipe), img), 0);
  RGBQUAD q;
  ASSERT_EQ(img.GetPaletteEntry(255, &q), 0);
  EXPECT_EQ(q.rgbRed, 255);
  EXPECT_EQ(q.rgbGreen, 0);
  EXPECT_EQ(q.rgbBlue, static_cast<uint8_t>(255 * 3));
  EXPECT_EQ(q.rgbReserved, 0);
  EXPECT_EQ(img.GetBits()[0], 1);
  recipe.bitCount = 24;
  recipe.bare = true;
  ASSERT_EQ(LoadBytes(MakeBmp(recipe), img), 0);
  // A 24-bit core file has no palette, so the bits start straight after the widened 40-byte
  // header.
  EXPECT_EQ(img.GetBits() - reinterpret_cast<uint8_t*>(img.GetHeader()), 40);
  EXPECT_EQ(img.GetBits()[0], 1);
}

TEST(BmpRead, MalformedAndUnsupportedFilesAreRefused) {
  struct Case { const char* what; BmpRecipe recipe; int code; };
  std::vector<Case> cases;
  // Each case starts from a default recipe and changes only what its lambda sets. Malformed files
  // give -4 and unsupported ones give -998.
  auto add = [&cases](const char* what, int code, auto change) {
    BmpRecipe s;
    change(s);
    cases.push_back({what, s, code});
  };
  add("rows cut short", -4, [](BmpRecipe& s) { s.rowBytesCut = 1; });
  add("palette cut off", -4, [](BmpRecipe& s) { s.paletteEntries = 100; });
  add("size image too small", -4, [](BmpRecipe& s) { s.sizeImage = 7; });
  // 257 colours cannot exist at the default depth, so the file is malformed.
  add("colours used beyond the depth", -4, [](BmpRecipe& s) { s.clrUsed = 257; });
  add("V5 header", -4, [](BmpRecipe& s) { s.headerSize = 124; });
  add("zero width", -4, [](BmpRecipe& s) { s.width = 0; });
  add("zero height", -4, [](BmpRecipe& s) { s.height = 0; });
  // A negative height means top-down rows, which are unsupported rather than malformed.
  add("top-down", -998, [](BmpRecipe& s) { s.height = -2; });
  add("RLE8", -998, [](BmpRecipe& s) { s.compression = 1; });
  add("bit fields", -998, [](BmpRecipe& s) { s.bitCount = 32; s.compression = 3; });
  add("2 bits", -998, [](BmpRecipe& s) { s.bitCount = 2; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMvrImg img;
    EXPECT_EQ(LoadBytes(MakeBmp(c.recipe), img), c.code);
    EXPECT_FALSE(img.HasImage());
  }
  // Headers only, claiming 2^20 x 2^12 pixels of 32 bits (16 GiB of rows),
  // or 2^31 - 1 x 2^31 - 1 pixels, whose rows' total would not fit 64 bits
  // at 24 and 32 bits per pixel.
  struct Claim { int bitCount; uint32_t width, height; };
  for (const Claim& c : {Claim{32, 1u << 20, 1u << 12}, Claim{1, 0x7FFFFFFF, 0x7FFFFFFF},
                         Claim{8, 0x7FFFFFFF, 0x7FFFFFFF}, Claim{24, 0x7FFFFFFF, 0x7FFFFFFF},
                         Claim{32, 0x7FFFFFFF, 0x7FFFFFFF}}) {
    SCOPED_TRACE(c.bitCount);
    BmpRecipe recipe;
    recipe.bitCount = c.bitCount;
    std::vector<uint8_t> bytes = MakeBmp(recipe);
    // 54 bytes keeps only the 14-byte file header and the 40-byte info header, with no palette or
    // rows.
    bytes.resize(54);
    for (int i = 0; i < 4; ++i) {
      // biWidth sits at offset 14 + 4 = 18 and biHeight at 22, both little-endian.
      bytes[18 + i] = static_cast<uint8_t>(c.width >> (8 * i));
      bytes[22 + i] = static_cast<uint8_t>(c.height >> (8 * i));
    }
    CMvrImg huge;
    // Sizes this large are refused as unsupported before any rows are read.
    EXPECT_EQ(LoadBytes(bytes, huge), -998);
    EXPECT_FALSE(huge.HasImage());
  }
  CMvrImg img;
  // A null path gives -1, a missing file gives -4, and the free function returns a null block.
  EXPECT_EQ(img.LoadBmp(nullptr), -1);
  EXPECT_EQ(img.LoadBmp("/nonexistent/x.bmp"), -4);
  EXPECT_EQ(LoadBmpFile("/nonexistent/x.bmp"), nullptr);
}

TEST(BmpRead, SixteenBitRowsLoadAsTheyAre) {
  BmpRecipe recipe;
  recipe.bitCount = 16;
  CMvrImg img;
  ASSERT_EQ(LoadBytes(MakeBmp(recipe), img), 0);
  // 16-bit rows stay unconverted. The description reports 5 bits per sample, and biSizeImage holds
  // the rows' byte count of 16.
  EXPECT_EQ(img.GetDesc().bitsPerSample, 5);
  EXPECT_EQ(img.GetHeader()->biSizeImage, 16u);
}

// The largest block asked for while it lives.
struct LargestRequest {
  // Installs an allocation hook that records the largest size requested. It returns 0, so every
  // allocation still goes ahead.
  LargestRequest() {
    largest() = 0;
    MemSetFailHook([](size_t bytes) {
      largest() = std::max(largest(), bytes);
      return 0;
    });
  }
  // Removes the hook so later tests allocate normally.
  ~LargestRequest() { MemSetFailHook(nullptr); }
  // The hook lambda captures nothing, so the running maximum lives in a function-local static that
  // it reaches by name.
  static size_t& largest() {
    static size_t n = 0;
    return n;
  }
};

TEST(BmpRead, AShortFileClaimingAHugeImageTakesNoMemoryForIt) {
  // 37 x 16 827 395 pixels (over 1 GB of rows) in a file of a few rows: read
  // straight into place (gray, 24 bits) or through the container (16 bits).
  struct Case { int bitCount; bool gray; };
  for (const Case& c : {Case{8, true}, Case{16, false}, Case{24, false}}) {
    SCOPED_TRACE(c.bitCount);
    BmpRecipe recipe;
    recipe.width = 37;
    recipe.bitCount = c.bitCount;
    recipe.grayPalette = c.gray;
    std::vector<uint8_t> bytes = MakeBmp(recipe);
    // Sets biHeight to 0x0100C403 = 16 827 395 rows. At 37 px this is 40 bytes a row at 8 bits, 76
    // at 16 and 112 at 24.
    for (int i = 0; i < 4; ++i) bytes[22 + i] = static_cast<uint8_t>(0x0100C403u >> (8 * i));
    TempDir dir;
    WriteBytes(dir.file("x.bmp"), bytes);
    LargestRequest largest;
    CMovraImg img;
    // Format 1 is BMP. Both the program's open and the container's loader must stop at the missing
    // rows with -4.
    EXPECT_EQ(img.Load(dir.file("x.bmp").c_str(), 1, 0, 0, 0, 0, 0, 0), -4);
    EXPECT_FALSE(img.HasImage());
    CMvrImg dib;
    EXPECT_EQ(dib.LoadBmp(dir.file("x.bmp").c_str()), -4);
    // No allocation may reach 64 KiB, so neither path reserves the claimed size before the rows
    // arrive.
    EXPECT_LT(LargestRequest::largest(), size_t{1} << 16);
  }
}

TEST(BmpRead, MemoryFailureIsReported) {
  TempDir dir;
  WriteBytes(dir.file("x.bmp"), MakeBmp(BmpRecipe{}));
  CMvrImg img;
  // With every allocation failing, LoadBmp reports -3.
  imgtest::FailAllocations fail;
  EXPECT_EQ(img.LoadBmp(dir.file("x.bmp").c_str()), -3);
}

// Prints Pillow's mode, width, height and compression for the file in argv[1], and writes its RGB
// bytes to argv[2].
const char* kReadBack = R"PY(
import sys
from PIL import Image
with Image.open(sys.argv[1]) as im:
    print(im.mode, im.size[0], im.size[1], im.info.get('compression', 0))
    open(sys.argv[2], 'wb').write(im.convert('RGB').tobytes())
)PY";

TEST(BmpWrite, PillowReadsWhatWeWriteAndTheImageStaysTopRowFirst) {
  struct Case { int bits, colour; const char* mode; };
  for (const Case& c : {Case{1, 1, "1"}, Case{8, 0, "L"}, Case{8, 3, "RGB"}}) {
    SCOPED_TRACE(c.mode);
    CMvrImg img;
    if (c.bits == 1) {
      ASSERT_EQ(img.Create(13, 5, 1), 0);
      // Forces row 0 to be the top row, so the file must be written with its rows reversed.
      img.pDesc->bottomUp = 0;
    } else {
      ASSERT_EQ(img.CreateEx(13, 5, c.bits, c.colour, 0), 0);
    }
    imgtest::FillPattern(img, 3);
    const std::vector<uint8_t> before(img.GetBits(), img.GetBits() + img.GetDesc().planeSize);
    const std::vector<uint8_t> expected = DibToRgb(img);  // bottomUp 0: row 0 is the top
    TempDir dir;
    ASSERT_EQ(img.SaveBmp(dir.file("out.bmp").c_str()), 0);
    // Saving must not flip the rows in place; the image's bytes are unchanged afterwards.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), img.GetBits()));
    std::string out;
    ASSERT_EQ(RunPython(kReadBack, {dir.file("out.bmp"), dir.file("out.rgb")}, &out), 0) << out;
    // A compression of 0 means the rows were written uncompressed.
    EXPECT_EQ(out, std::string(c.mode) + " 13 5 0\n");
    EXPECT_EQ(ReadBytes(dir.file("out.rgb")), expected);
    // ImageMagick agrees on the geometry and depth.
    std::string identify;
    ASSERT_EQ(RunPython("import subprocess,sys\nprint(subprocess.run(['identify','-format','%w %h %z',sys.argv[1]],capture_output=True,text=True).stdout)",
                        {dir.file("out.bmp")}, &identify), 0);
    // ImageMagick's %z depth is 1 for the 1-bit image and 8 per channel otherwise, including RGB.
    EXPECT_EQ(identify, std::string("13 5 ") + (c.bits == 1 ? "1" : "8") + "\n");
  }
}

TEST(BmpWrite, FailedSaveKeepsRowsAndOtherKindsAreRefused) {
  CMvrImg img;
  // An image with nothing created gives -2.
  EXPECT_EQ(img.SaveBmp("/tmp/never.bmp"), -2);
  ASSERT_EQ(img.CreateEx(4, 3, 8, 0, 0), 0);
  imgtest::FillPattern(img);
  const std::vector<uint8_t> before(img.GetBits(), img.GetBits() + img.GetDesc().planeSize);
  // An unwritable path gives -5, and the rows must stay as they were.
  EXPECT_EQ(img.SaveBmp("/nonexistent-dir/out.bmp"), -5);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), img.GetBits()));
  EXPECT_EQ(img.SaveBmp(nullptr), -1);
  // These are 16-bit images and four-channel (colour 5) images, none of which SaveBmp writes; each
  // is refused with -998.
  for (auto [bits, colour] : {std::pair{16, 0}, {16, 3}, {8, 5}, {16, 5}}) {
    ASSERT_EQ(img.CreateEx(4, 3, bits, colour, 0), 0);
    EXPECT_EQ(img.SaveBmp("/tmp/never.bmp"), -998) << bits << " " << colour;
  }
  // With a null block the free function returns 0.
  EXPECT_EQ(SaveBmpFile("/tmp/never.bmp", nullptr), 0);
}

TEST(BmpWrite, SaveThenLoadGivesTheSameBlock) {
  CMvrImg img;
  ASSERT_EQ(img.Create(9, 4, 4), 0);
  imgtest::FillPattern(img);
  ASSERT_EQ(img.SetPaletteEntry(3, RGBQUAD{1, 2, 3, 0}), 0);
  TempDir dir;
  ASSERT_EQ(img.SaveBmp(dir.file("a.bmp").c_str()), 0);
  CMvrImg back;
  ASSERT_EQ(back.LoadBmp(dir.file("a.bmp").c_str()), 0);
  // A save followed by a load must rebuild a block of exactly the same size.
  ASSERT_EQ(MemSize(back.GetHandle()), MemSize(img.GetHandle()));
  EXPECT_EQ(std::memcmp(back.GetBits(), img.GetBits(), img.GetHeader()->biSizeImage), 0);
  // GetHeader() + 1 points just past the 40-byte header, at the palette: 16 entries × 4 bytes =
  // 64.
  EXPECT_EQ(std::memcmp(back.GetHeader() + 1, img.GetHeader() + 1, 64), 0);
  EXPECT_EQ(back.GetHeader()->biClrUsed, 16u);
}

}  // namespace
