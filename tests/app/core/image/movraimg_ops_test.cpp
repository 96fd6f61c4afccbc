/*
 * Checks operations on typed images: packing two-level images into 1-bit DIBs, the quarter image
 * and the display conversions, saving by kind, and symmetric border padding and cropping. SetRows
 * and GetRows move pixel rows in and out without their fill bytes. This lets results be compared
 * with bytes that numpy or Pillow compute in Python scripts. The Reference fixture runs kReference
 * once per suite, and its tests read the files it writes by name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/mvimage.h"
#include "mvimage/movraimg.h"
#include "reference_tools.h"

namespace {

using mvtest::ReadBytes;
using mvtest::RunPython;
using mvtest::TempDir;

// Copies packed rows (no fill bytes) into a typed image.
void SetRows(CMovraImg& img, const std::vector<uint8_t>& packed) {
  const tag_IMAGEDESC& d = img.GetDesc();
  // A row here is width times channels times bytes per sample, so the fill that rows may end with
  // is left out.
  const size_t row = static_cast<size_t>(d.width) * d.channels * (d.bitsPerSample / 8);
  // ASSERT returns from this void function on a size mismatch, so the copies below never read past
  // the vector.
  ASSERT_EQ(packed.size(), row * d.height);
  for (int y = 0; y < d.height; ++y) std::memcpy(img.RowPtr(y), packed.data() + y * row, row);
}

// Counterpart of SetRows: it concatenates the pixel bytes of every row and skips the fill.
std::vector<uint8_t> GetRows(const CMovraImg& img) {
  const tag_IMAGEDESC& d = img.GetDesc();
  const size_t row = static_cast<size_t>(d.width) * d.channels * (d.bitsPerSample / 8);
  std::vector<uint8_t> out;
  for (int y = 0; y < d.height; ++y) out.insert(out.end(), img.RowPtr(y), img.RowPtr(y) + row);
  return out;
}

// An 8-bit gray image retyped as 1, the two-level type, with one byte per pixel. It uses EXPECT
// because an ASSERT cannot return from a function that returns a value.
CMovraImg TwoLevel(int width, int height, std::vector<uint8_t> samples) {
  CMovraImg img;
  EXPECT_EQ(img.CreateTypedEx(width, height, 8, 0), 0);
  img.SetType(1);
  SetRows(img, samples);
  return img;
}

// PackTo1Bit writes a bottom-up DIB. The top row, with bits set at 0, 2, 3, 8 and 9, packs to B0
// C0 and is stored second. The bottom row packs to 40 00 because 128 counts as 1 and 127 as 0. Ten
// bits take 2 bytes, padded to a stride of 4.
TEST(CMovraImgPack, TenPixelRowsBottomUpAndMiddleValuesFollowTheScreen) {
  std::vector<uint8_t> samples(20, 0);
  for (int x : {0, 2, 3, 8, 9}) samples[x] = 255;  // top row
  samples[10 + 1] = 128;                           // bottom row: 128 shows white,
  samples[10 + 9] = 127;                           // 127 black
  CMovraImg img = TwoLevel(10, 2, samples);
  CMvrImg packed;
  ASSERT_EQ(img.PackTo1Bit(&packed), 0);
  EXPECT_EQ(packed.GetHeader()->biBitCount, 1);
  EXPECT_EQ(packed.GetDesc().bottomUp, 1);
  EXPECT_EQ(packed.GetDesc().stride, 4);
  EXPECT_EQ(std::vector<uint8_t>(packed.GetBits(), packed.GetBits() + 8),
            (std::vector<uint8_t>{0x40, 0x00, 0, 0, 0xB0, 0xC0, 0, 0}));
  EXPECT_TRUE(packed.IsGrayPalette());
  // Only type 1 packs. An 8-bit gray type or an empty image gives -2, and a null out gives -1.
  img.SetType(8);
  EXPECT_EQ(img.PackTo1Bit(&packed), -2);
  EXPECT_EQ(img.PackTo1Bit(nullptr), -1);
  CMovraImg none;
  none.SetType(1);
  EXPECT_EQ(none.PackTo1Bit(&packed), -2);
}

// The quarter image and the display conversions write every pixel into
// blocks that may come back from an earlier image of the same size: what
// they do not compute (row padding, the black of an unknown CMYK method)
// must still read as zero, as in a fresh block.
TEST(CMovraImgDisplay, ReusedBlocksGiveTheBytesOfFreshOnes) {
  // Takes the whole block, header and palette included, so a stale byte anywhere would show.
  auto bytes = [](const CMvrImg& img) {
    const auto* base = reinterpret_cast<const uint8_t*>(img.GetHeader());
    return std::vector<uint8_t>(base, base + MemSize(img.GetHandle()));
  };
  // Pictures of 1001 x 350 pixels: one byte of padding per 24-bit row, and
  // blocks large enough to be kept for reuse when freed.
  struct Case {
    const char* what;
    int width, height, bits, colourType, type;
    std::function<int(const CMovraImg&, CMovraImg*)> make;
  };
  // Every table entry is zero, so any difference between two runs can only come from bytes the
  // code leaves unwritten. For the quarter, 4004 / 4 = 1001 pixels of 3 bytes make 3003, and
  // alignment pads this to 3004.
  static const uint8_t ramp[65536] = {};
  const Case cases[] = {
      {"quarter", 4004, 1400, 8, 3, 24, [](const CMovraImg& s, CMovraImg* o) { return s.MakeQuarter(o); }},
      {"16-bit gray", 1001, 350, 16, 0, 16, [](const CMovraImg& s, CMovraImg* o) { return s.Gray16To8(o, ramp); }},
      {"unknown CMYK method", 1001, 350, 8, 5, 32,
       [](const CMovraImg& s, CMovraImg* o) { return s.CmykToRgb(o, ramp, ramp, 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the kept blocks, so the first run of each case starts from a fresh block.
    MemReleaseKept();
    CMovraImg source, out;
    ASSERT_EQ(source.CreateTypedEx(c.width, c.height, c.bits, c.colourType), 0);
    source.SetType(c.type);
    imgtest::FillPattern(source, 3);
    ASSERT_EQ(c.make(source, &out), 0);
    const std::vector<uint8_t> fresh = bytes(out);
    // Dirty every byte; the next picture gets this block back.
    std::memset(out.GetHeader(), 0xCD, fresh.size());
    ASSERT_EQ(c.make(source, &out), 0);
    EXPECT_EQ(bytes(out), fresh);
  }
  MemReleaseKept();
}

// Samples are 255 where i * 7 % 5 is 0 or 1. Pillow reads the BMP as mode 1 with no palette
// printed, and the TIFF as P with black then white. Both convert back to the original samples.
TEST(CMovraImgSave, TwoLevelImagesAreWrittenAsOneBitFilesThatToolsRead) {
  std::vector<uint8_t> samples(13 * 3);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i * 7 % 5) < 2 ? 255 : 0;
  CMovraImg img = TwoLevel(13, 3, samples);
  TempDir dir;
  ASSERT_EQ(img.Save(dir.file("a.bmp").c_str(), 1), 0);
  ASSERT_EQ(img.Save(dir.file("a.tif").c_str(), 2), 0);
  const char* check = R"PY(
import sys
import numpy as np
from PIL import Image
for f in sys.argv[1:]:
    with Image.open(f) as im:
        print(im.mode, im.getpalette()[:6] if im.mode == 'P' else '')
        open(f + '.gray', 'wb').write(np.array(im.convert('L')).tobytes())
)PY";
  std::string out;
  ASSERT_EQ(RunPython(check, {dir.file("a.bmp"), dir.file("a.tif")}, &out), 0) << out;
  EXPECT_EQ(out, "1 \nP [0, 0, 0, 255, 255, 255]\n");
  EXPECT_EQ(ReadBytes(dir.file("a.bmp.gray")), samples);
  EXPECT_EQ(ReadBytes(dir.file("a.tif.gray")), samples);
  // Reading both back gives the two-level image again.
  for (const char* f : {"a.bmp", "a.tif"}) {
    CMovraImg back;
    // f[2] tells the names apart: 'b' in a.bmp picks kind 1 and 't' in a.tif picks kind 2.
    ASSERT_EQ(back.Load(dir.file(f).c_str(), f[2] == 'b' ? 1 : 2), 0) << f;
    EXPECT_EQ(back.GetType(), 1);
    EXPECT_EQ(GetRows(back), samples);
  }
}

// Saving an empty image gives -2, and a type-48 image to BMP gives -998. Kind 3 and a null path
// give -1. Kind 0 writes the raw rows, which Load reads back when given width, height, bits and
// colour; 12 bits is refused with -1.
TEST(CMovraImgSave, Dispatch) {
  CMovraImg img;
  EXPECT_EQ(img.Save("/tmp/never.bmp", 1), -2);
  ASSERT_EQ(img.CreateTypedEx(5, 3, 16, 3), 0);
  EXPECT_EQ(img.Save("/tmp/never.bmp", 1), -998);
  EXPECT_EQ(img.Save("/tmp/never.bmp", 3), -1);
  EXPECT_EQ(img.Save(nullptr, 1), -1);
  imgtest::FillPattern(img);
  TempDir dir;
  ASSERT_EQ(img.Save(dir.file("a.raw").c_str(), 0), 0);
  CMovraImg back;
  EXPECT_EQ(back.Load(dir.file("a.raw").c_str(), 0, 5, 3, 12, 3), -1);
  // Loading with the description the file was saved under gives type 48 and the same rows.
  ASSERT_EQ(back.Load(dir.file("a.raw").c_str(), 0, 5, 3, 16, 3), 0);
  EXPECT_EQ(back.GetType(), 48);
  EXPECT_EQ(GetRows(back), GetRows(img));
  // A raw file too short loses nothing of the image held.
  EXPECT_EQ(back.Load(dir.file("a.raw").c_str(), 0, 5, 4, 16, 3), -335);
  EXPECT_EQ(back.GetDesc().height, 3);
  EXPECT_EQ(back.GetType(), 48);
}

// MakeQuarter keeps source pixel (4j, 4i) as quarter pixel (j, i), with sides of width / 4 and
// height / 4 rounded down. A 3 by 3 source thus gives an empty quarter with sides of 0 and still
// returns 0.
TEST(CMovraImgQuarter, EveryFourthPixelOfEveryFourthRow) {
  CMovraImg img, q;
  ASSERT_EQ(img.CreateTypedEx(3, 3, 8, 0), 0);
  ASSERT_EQ(img.MakeQuarter(&q), 0);
  EXPECT_FALSE(q.HasImage());
  EXPECT_EQ(q.GetDesc().width, 0);
  EXPECT_EQ(q.GetDesc().height, 0);
  for (auto [width, height, colour] : {std::tuple{8, 8, 0}, {13, 9, 3}, {4, 7, 0}}) {
    ASSERT_EQ(img.CreateTypedEx(width, height, 8, colour), 0);
    img.SetType(colour ? 24 : 1);
    imgtest::FillPattern(img);
    // Blackens entry 7 of the source palette so that the palette's copy into the quarter can be
    // seen.
    if (colour == 0) img.SetPaletteEntry(7, RGBQUAD{0, 0, 0, 0});
    ASSERT_EQ(img.MakeQuarter(&q), 0);
    const int px = colour ? 3 : 1;
    ASSERT_EQ(q.GetDesc().width, width / 4);
    ASSERT_EQ(q.GetDesc().height, height / 4);
    EXPECT_EQ(q.GetType(), img.GetType());
    EXPECT_EQ(q.GetDesc().bottomUp, 0);
    for (int i = 0; i < height / 4; ++i)
      for (int j = 0; j < width / 4; ++j)
        EXPECT_EQ(std::memcmp(q.RowPtr(i) + j * px, img.RowPtr(4 * i) + 4 * j * px, px), 0);
    if (colour == 0) {
      RGBQUAD e;
      q.GetPaletteEntry(7, &e);
      EXPECT_EQ(e.rgbRed, 0);  // the palette comes along
    }
  }
  // Bottom-up images count rows from the last row of both.
  img.pDesc->bottomUp = 1;
  ASSERT_EQ(img.MakeQuarter(&q), 0);
  EXPECT_EQ(q.GetDesc().bottomUp, 1);
  EXPECT_EQ(q.RowPtr(0)[0], img.RowPtr(6)[0]);
  ASSERT_EQ(img.CreateTypedEx(8, 8, 16, 0), 0);
  // Only the 8-bit types are quartered. The 16-bit gray source gives -2 and also empties the
  // quarter it was given.
  EXPECT_EQ(img.MakeQuarter(&q), -2);
  EXPECT_FALSE(q.HasImage());
  EXPECT_EQ(img.MakeQuarter(nullptr), -1);
}

// Random images of every display kind, distinct tables per channel, and
// numpy's results of the conversions and of symmetric padding.
const char* kReference = R"PY(
import sys
import numpy as np
d = sys.argv[1]
W, H = 9, 7
rng = np.random.default_rng(21)
def save(name, a): a.tofile(d + '/' + name)
g16 = rng.integers(0, 65536, (H, W)).astype('<u2'); save('g16', g16)
rgb48 = rng.integers(0, 65536, (H, W, 3)).astype('<u2'); save('rgb48', rgb48)      # B, G, R
cmyk32 = rng.integers(0, 256, (H, W, 4)).astype(np.uint8); save('cmyk32', cmyk32)  # Y, M, C, K
cmyk64 = rng.integers(0, 65536, (H, W, 4)).astype('<u2'); save('cmyk64', cmyk64)
cmyk32[0, :4] = [[255, 0, 0, 0], [200, 0, 0, 255], [0, 0, 0, 0], [255, 255, 255, 255]]
save('cmyk32', cmyk32)
t = [rng.integers(0, 256, 65536).astype(np.uint8) for _ in range(4)]
for i in range(4): save('t%d' % i, t[i])
ucr = rng.integers(0, 256, 256).astype(np.uint8); save('ucr', ucr)
ibg = rng.integers(0, 256, 256).astype(np.uint8); save('ibg', ibg)
save('g16to8', t[0][g16])
save('rgb48to24', np.stack([t[2][rgb48[..., 0]], t[1][rgb48[..., 1]], t[0][rgb48[..., 2]]], -1))
def cmyk(c, m, y, k, k_for_ucr, method):
    c, m, y, k = (v.astype(np.int64) for v in (c, m, y, k))
    if method == 0:
        kk = ucr[ibg[k_for_ucr]].astype(np.int64)
        b, g, r = 255 - np.minimum(255, y + kk), 255 - np.minimum(255, m + kk), 255 - np.minimum(255, c + kk)
    elif method == 1:
        b, g, r = 255 - y, 255 - m, 255 - c
    elif method == 2:
        b, g, r = y, m, c
    elif method == 3:
        b = g = r = 255 - k
    else:
        b = g = r = np.zeros_like(c)
    return np.stack([b, g, r], -1).astype(np.uint8)
for method in range(5):
    Y, M, C, K = (cmyk32[..., i] for i in range(4))
    save('cmyk32_%d' % method, cmyk(C, M, Y, K, K, method))
    Y, M, C, K = (cmyk64[..., i] for i in range(4))
    k8 = t[3][K]
    save('cmyk64_%d' % method, cmyk(t[0][C], t[1][M], t[2][Y], k8, k8, method))
for name, a in [('g8', rng.integers(0, 256, (H, W, 1)).astype(np.uint8)),
                ('rgb24', rng.integers(0, 256, (H, W, 3)).astype(np.uint8)),
                ('cmyk64p', rng.integers(0, 65536, (H, W, 4)).astype('<u2'))]:
    save(name, a)
    for n in (1, 2, 7):
        save('%s_pad%d' % (name, n), np.pad(a, ((n, n), (n, n), (0, 0)), mode='symmetric'))
)PY";

// Runs the script once for the whole suite into one folder, which SetUpTestSuite creates and
// TearDownTestSuite deletes, so every test reads the same data. Image builds a 9 by 7 image,
// checks the type that CreateTypedEx assigns, and fills it from a file the script wrote.
class Reference : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    std::string log;
    ASSERT_EQ(RunPython(kReference, {dir_->path()}, &log), 0) << log;
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::vector<uint8_t> Read(const std::string& name) { return ReadBytes(dir_->file(name)); }
  static CMovraImg Image(const std::string& name, int bits, int colour, int type) {
    CMovraImg img;
    EXPECT_EQ(img.CreateTypedEx(9, 7, bits, colour), 0);
    EXPECT_EQ(img.GetType(), type);
    SetRows(img, Read(name));
    return img;
  }
  static TempDir* dir_;
};
TempDir* Reference::dir_ = nullptr;

// Rgb48To24 takes its three tables in R, G, B order, so numpy applies t2 to the first, blue
// sample. Cmyk64ToRgb maps C, M, Y and K through t0 to t3 before the 8-bit methods. numpy's cmyk()
// restates each method, with method 4 standing for any other value, which gives black.
TEST_F(Reference, DisplayConversionsAgainstNumpy) {
  const std::vector<uint8_t> t[4] = {Read("t0"), Read("t1"), Read("t2"), Read("t3")};
  const std::vector<uint8_t> ucr = Read("ucr"), ibg = Read("ibg");
  CMovraImg out;
  CMovraImg g16 = Image("g16", 16, 0, 16);
  ASSERT_EQ(g16.Gray16To8(&out, t[0].data()), 0);
  EXPECT_EQ(out.GetType(), 8);
  EXPECT_TRUE(out.IsGrayPalette());
  EXPECT_EQ(GetRows(out), Read("g16to8"));
  CMovraImg rgb48 = Image("rgb48", 16, 3, 48);
  ASSERT_EQ(rgb48.Rgb48To24(&out, t[0].data(), t[1].data(), t[2].data()), 0);
  EXPECT_EQ(out.GetType(), 24);
  EXPECT_EQ(GetRows(out), Read("rgb48to24"));
  CMovraImg cmyk32 = Image("cmyk32", 8, 5, 32);
  CMovraImg cmyk64 = Image("cmyk64", 16, 5, 64);
  for (int method = 0; method < 5; ++method) {
    SCOPED_TRACE(method);
    // With method 1, the fixed first pixel of cmyk32, Y 255 with M, C and K at 0, becomes B 0, G
    // 255, R 255.
    ASSERT_EQ(cmyk32.CmykToRgb(&out, ucr.data(), ibg.data(), method), 0);
    EXPECT_EQ(GetRows(out), Read("cmyk32_" + std::to_string(method)));
    ASSERT_EQ(cmyk64.Cmyk64ToRgb(&out, t[0].data(), t[1].data(), t[2].data(), t[3].data(), ucr.data(),
                                 ibg.data(), method),
              0);
    EXPECT_EQ(GetRows(out), Read("cmyk64_" + std::to_string(method)));
  }
  // Wrong types, missing tables and outs.
  EXPECT_EQ(cmyk32.Gray16To8(&out, t[0].data()), -2);
  EXPECT_EQ(g16.CmykToRgb(&out, ucr.data(), ibg.data(), 0), -2);
  EXPECT_EQ(g16.Gray16To8(nullptr, t[0].data()), -1);
  EXPECT_EQ(g16.Gray16To8(&out, nullptr), -1);
  EXPECT_EQ(cmyk32.CmykToRgb(&out, nullptr, ibg.data(), 1), -1);
  CMovraImg empty;
  // An empty image given a convertible type still gives -2, so the type alone does not pass the
  // check.
  empty.SetType(16);
  EXPECT_EQ(empty.Gray16To8(&out, t[0].data()), -2);
}

// PadBorder(n) grows every side by n, mirroring with numpy's symmetric mode, which repeats the
// edge pixel, and keeps biSizeImage equal to the plane size. CropBorder(n) then gives back the
// original rows, type and stride.
TEST_F(Reference, PaddingIsNumpySymmetricAndCroppingUndoesIt) {
  struct Kind { const char* name; int bits, colour, type; };
  for (const Kind& k : {Kind{"g8", 8, 0, 8}, Kind{"rgb24", 8, 3, 24}, Kind{"cmyk64p", 16, 5, 64}}) {
    for (int n : {1, 2, 7}) {
      SCOPED_TRACE(testing::Message() << k.name << " n=" << n);
      CMovraImg img = Image(k.name, k.bits, k.colour, k.type);
      ASSERT_EQ(img.PadBorder(n), 0);
      EXPECT_EQ(img.GetDesc().width, 9 + 2 * n);
      EXPECT_EQ(img.GetDesc().height, 7 + 2 * n);
      EXPECT_EQ(img.GetHeader()->biSizeImage, static_cast<uint32_t>(img.GetDesc().planeSize));
      EXPECT_EQ(GetRows(img), Read(std::string(k.name) + "_pad" + std::to_string(n)));
      ASSERT_EQ(img.CropBorder(n), 0);
      EXPECT_EQ(GetRows(img), Read(k.name));
      // After cropping, the stride is the one for 9 pixels, not the one left from the padded
      // width.
      EXPECT_EQ(img.GetDesc().stride, CalcLineBytes(9, k.bits, k.colour, 4, 0));
      EXPECT_EQ(img.GetType(), k.type);
    }
  }
}

// Both operations give -2 on an empty image. On 3 by 3, PadBorder(4), a negative n and
// CropBorder(2) give -1, and n = 0 succeeds without changing any row.
TEST(CMovraImgBorder, Limits) {
  CMovraImg img;
  EXPECT_EQ(img.PadBorder(1), -2);
  EXPECT_EQ(img.CropBorder(1), -2);
  ASSERT_EQ(img.CreateTypedEx(3, 3, 8, 0), 0);
  imgtest::FillPattern(img);
  const std::vector<uint8_t> before = GetRows(img);
  EXPECT_EQ(img.PadBorder(4), -1);
  EXPECT_EQ(img.PadBorder(-1), -1);
  EXPECT_EQ(img.PadBorder(0), 0);
  EXPECT_EQ(img.CropBorder(2), -1);
  EXPECT_EQ(img.CropBorder(0), 0);
  EXPECT_EQ(GetRows(img), before);
  ASSERT_EQ(img.PadBorder(2), 0);  // 3 x 3 to 7 x 7: row 0 is old row 1, row 1 old row 0
  EXPECT_EQ(img.RowPtr(0)[2], before[3]);
  EXPECT_EQ(img.RowPtr(1)[2], before[0]);
  // Columns mirror the same way: padded row 2 is old row 0, and its columns 0 and 1 are old
  // columns 1 and 0.
  EXPECT_EQ(img.RowPtr(2)[0], before[1]);
  EXPECT_EQ(img.RowPtr(2)[1], before[0]);
  {
    imgtest::FailAllocations fail;
    // With every allocation failing, growing 7 by 7 to 13 by 13 gives -3 and keeps the 7 by 7
    // image.
    EXPECT_EQ(img.PadBorder(3), -3);
    EXPECT_EQ(img.GetDesc().width, 7);
    EXPECT_EQ(img.CropBorder(2), 0);  // shrinking needs no new memory
  }
  // Cropping 2 from the 7 by 7 image undoes the padding, so the rows match the original 3 by 3.
  EXPECT_EQ(GetRows(img), before);
}

}  // namespace
