// Against independent implementations: files we write are read by libtiff's
// tools, Pillow and ImageMagick with the same pixels; files they write (both
// byte orders, several strip layouts, every depth) are read by us with the
// pixels they were given; compressed, planar and tiled files are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "reference_tools.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"

using namespace tifftest;

namespace {

// At 8 rows per strip, 11 rows leave a last strip of 3 rows. A width of 13 makes rows end in the
// middle of a byte at 1 and 4 bits.
constexpr int32_t kW = 13, kH = 11;  // odd sizes, a short last strip
constexpr size_t kPixels = size_t{kW} * kH;

using Bytes = std::vector<uint8_t>;

// Subtracts ink and black from the maximum and clamps at 0, then shifts down to 8 bits. At maximum
// 255, ink 100 with k 50 gives 105, and ink 200 with k 100 gives 0. For 16-bit samples, a shift of
// 8 keeps the high byte.
uint8_t CmykChannel(uint32_t ink, uint32_t k, uint32_t maximum, int shift) {
  return static_cast<uint8_t>((ink + k >= maximum ? 0 : maximum - ink - k) >> shift);
}

// Pixels of a DIB from QELTIFF_Load mode 1 as R, G, B, top row first.
Bytes DecodeDib(const Loaded& l) {
  const uint8_t* p = l.bytes();
  // Width, height and bit count are read little-endian at offsets 4, 8 and 14 of the 40-byte
  // header.
  const int32_t w = static_cast<int32_t>(Le32(p + 4)), h = static_cast<int32_t>(Le32(p + 8));
  const uint32_t bits = Le16(p + 14);
  // Only depths below 24 carry a palette, of 2^bits 4-byte entries placed right after the header.
  // At 4 bits that is 16 entries, so the pixels start at 40 + 64 = 104.
  const size_t entries = bits < 24 ? size_t{1} << bits : 0;
  // Each row is padded to whole 32-bit words. For example, 13 pixels at 24 bits take 39 bytes and
  // are stored in 40.
  const size_t header = 40 + 4 * entries, stride = (size_t{bits} * static_cast<size_t>(w) + 31) / 32 * 4;
  Bytes rgb;
  for (int32_t y = 0; y < h; ++y) {
    // Rows are stored bottom-up, so output row y comes from stored row h - 1 - y.
    const uint8_t* row = p + header + static_cast<size_t>(h - 1 - y) * stride;
    for (int32_t x = 0; x < w; ++x) {
      if (bits == 24 || bits == 16) {
        const uint8_t* q = row + (bits / 8) * static_cast<size_t>(x);
        if (bits == 16) rgb.insert(rgb.end(), {q[0], q[0], q[0]});  // gray high byte
        else rgb.insert(rgb.end(), {q[2], q[1], q[0]});
      } else {
        const size_t bit = size_t{bits} * static_cast<size_t>(x);
        // Packed indices start at the most significant bit. At 4 bits, pixel 3 starts at bit 12:
        // byte 1, shifted by 8 - 4 - 4 = 0, which is the low nibble.
        const size_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // Palette entries are B, G, R and a spare byte, so they are reversed into R, G, B.
        const uint8_t* e = p + 40 + 4 * index;
        rgb.insert(rgb.end(), {e[2], e[1], e[0]});
      }
    }
  }
  return rgb;
}

template <typename F>
Bytes MapPixels(size_t pixelBytes, const Bytes& in, F f) {
  Bytes out;
  // Steps over whole pixels only; trailing bytes too few for a pixel are dropped.
  for (size_t i = 0; i + pixelBytes <= in.size(); i += pixelBytes) {
    auto rgb = f(&in[i]);
    out.insert(out.end(), rgb.begin(), rgb.end());
  }
  return out;
}

std::array<uint8_t, 3> Gray(uint8_t g) { return {g, g, g}; }

// A file made by a tool, with the rows mode 0 must give (empty: not checked)
// and the colours mode 1 must give.
struct Source {
  std::string name;
  Bytes raw;
  Bytes rgb;
};

// Run with the folder, width and height as arguments; it turns each .raw written by MakeSources
// into a Pillow TIFF. The 16-bit raw is little-endian and is byte-swapped for I;16B, so both
// 16-bit files hold the same values.
const char* kMakeWithPillow = R"(
import sys, numpy as np
from PIL import Image
d, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def raw(name): return open(f'{d}/{name}.raw', 'rb').read()
Image.fromarray(np.frombuffer(raw('bits1'), np.uint8).reshape(h, w).astype(bool)).save(f'{d}/pil_1.tif')
Image.frombytes('L', (w, h), raw('gray8')).save(f'{d}/pil_L.tif')
p = Image.frombytes('P', (w, h), raw('index8'))
p.putpalette(raw('palette8'))
p.save(f'{d}/pil_P.tif')
Image.frombytes('RGB', (w, h), raw('rgb24')).save(f'{d}/pil_RGB.tif')
Image.frombytes('CMYK', (w, h), raw('cmyk32')).save(f'{d}/pil_CMYK.tif')
Image.frombytes('I;16', (w, h), raw('gray16')).save(f'{d}/pil_I16.tif')
big = np.frombuffer(raw('gray16'), '<u2').astype('>u2').tobytes()
Image.frombytes('I;16B', (w, h), big).save(f'{d}/pil_I16B.tif')
)";

// Takes triples of path, kind and expected-bytes file, and prints one OK or MISMATCH line for
// each. Palette files are compared after conversion to RGB; all others are compared as their
// stored samples forced to little-endian.
const char* kCheckWithPillow = R"(
import sys, numpy as np
from PIL import Image
a = sys.argv[1:]
for i in range(0, len(a), 3):
    path, kind, expect = a[i:i + 3]
    im = Image.open(path)
    arr = np.asarray(im.convert('RGB') if kind == 'P' else im)
    got = arr.astype(arr.dtype.newbyteorder('<')).tobytes()
    print(('OK ' if got == open(expect, 'rb').read() else 'MISMATCH ') + path + ' ' + im.mode)
)";

class TiffInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { dir_ = std::make_unique<mvtest::TempDir>(); }
  static void TearDownTestSuite() { dir_.reset(); }
  static std::string File(const std::string& name) { return dir_->file(name); }
  static std::string Size() { return std::to_string(kW) + "x" + std::to_string(kH); }
  // ASSERT in a void helper returns only from Run, so the calling test carries on after a failed
  // command, with the failure recorded.
  static void Run(const std::string& command) {
    std::string output;
    ASSERT_EQ(mvtest::RunCommand(command, &output), 0) << command << "\n" << output;
  }

  // Raw rows of our own writer, as material for tiffcp.
  static Bytes WriteOwn(const std::string& name, uint16_t samples, uint16_t bits) {
    // Rows are packed to whole bytes: 13 pixels at 4 bits are 52 bits, which take 7 bytes.
    Bytes rows = RandomBytes((size_t{bits} * kW + 7) / 8 * kH, bits);
    ImageInfo info{kW, kH, samples, bits, 0};
    TagInfo* tags = nullptr;
    EXPECT_EQ(QELTIFF_ImageInfoToTag(&info, &tags), 0);
    EXPECT_EQ(QELTIFF_Save(File(name).c_str(), tags, rows.data(), 0), 0);
    QELTIFF_Free(tags);
    return rows;
  }

  static std::vector<Source> MakeSources();

  static std::unique_ptr<mvtest::TempDir> dir_;
};

std::unique_ptr<mvtest::TempDir> TiffInterop::dir_;

std::vector<Source> TiffInterop::MakeSources() {
  Bytes bits1 = RandomBytes(kPixels, 1), gray8 = RandomBytes(kPixels, 2), index8 = RandomBytes(kPixels, 3);
  Bytes palette8 = RandomBytes(768, 4), rgb24 = RandomBytes(3 * kPixels, 5), cmyk32 = RandomBytes(4 * kPixels, 6);
  Bytes gray16 = RandomBytes(2 * kPixels, 7), gray4 = RandomBytes(kPixels, 8), rgb48 = RandomBytes(6 * kPixels, 9);
  Bytes cmyk64 = RandomBytes(8 * kPixels, 10), colours = RandomBytes(30, 11), index4 = RandomBytes(kPixels, 12);
  // Keeps each buffer to values its file can hold: 0 or 1 for bilevel, and 4-bit gray scaled by 17
  // so that every nibble maps to an exact 8-bit value (15 * 17 = 255).
  for (auto& b : bits1) b &= 1;
  for (auto& g : gray4) g = static_cast<uint8_t>((g & 15) * 17);
  Bytes rgb4;
  // Indices are reduced to 10, and each pixel copies its R, G, B from the 30-byte colour list,
  // which leaves few enough colours for a 4-bit palette.
  for (auto& i : index4) {
    i %= 10;
    rgb4.insert(rgb4.end(), colours.begin() + 3 * i, colours.begin() + 3 * i + 3);
  }
  const std::pair<const char*, const Bytes*> raws[] = {
      {"bits1", &bits1}, {"gray8", &gray8},   {"index8", &index8}, {"palette8", &palette8}, {"rgb24", &rgb24},
      {"cmyk32", &cmyk32}, {"gray16", &gray16}, {"gray4", &gray4},  {"rgb48", &rgb48},       {"cmyk64", &cmyk64},
      {"rgb4", &rgb4}};
  for (const auto& [name, bytes] : raws) mvtest::WriteBytes(File(std::string(name) + ".raw"), *bytes);

  std::string out;
  EXPECT_EQ(mvtest::RunPython(kMakeWithPillow, {dir_->path(), std::to_string(kW), std::to_string(kH)}, &out), 0)
      << out;
  const std::string im = "convert -size " + Size() + " ";
  // The -depth before the input sets how the raw is read; the -depth after it sets the depth
  // written.
  Run(im + "-depth 8 gray:" + File("gray4.raw") + " -depth 4 -compress None " + File("im_4.tif"));
  Run(im + "-depth 8 rgb:" + File("rgb4.raw") + " -type Palette -compress None " + File("im_P4.tif"));
  // 16-bit raws are read as little-endian, the same order in which the expected rows are compared.
  Run(im + "-depth 16 -endian LSB rgb:" + File("rgb48.raw") + " -compress None " + File("im_48.tif"));
  Run(im + "-depth 16 -endian LSB cmyk:" + File("cmyk64.raw") + " -compress None " + File("im_64.tif"));
  // WhiteIsZero: the same stored values, read the other way round.
  Run("cp " + File("pil_1.tif") + " " + File("wiz_1.tif") + " && tiffset -s 262 0 " + File("wiz_1.tif"));
  Run("cp " + File("pil_L.tif") + " " + File("wiz_L.tif") + " && tiffset -s 262 0 " + File("wiz_L.tif"));

  auto cmyk8 = [](const uint8_t* p) {
    return std::array<uint8_t, 3>{CmykChannel(p[0], p[3], 255, 0), CmykChannel(p[1], p[3], 255, 0),
                                  CmykChannel(p[2], p[3], 255, 0)};
  };
  auto cmyk16 = [](const uint8_t* p) {
    // Samples are little-endian as ImageMagick was given them, with black in bytes 6 and 7.
    const uint32_t k = Le16(p + 6);
    return std::array<uint8_t, 3>{CmykChannel(Le16(p), k, 65535, 8), CmykChannel(Le16(p + 2), k, 65535, 8),
                                  CmykChannel(Le16(p + 4), k, 65535, 8)};
  };
  // p[1] is the high byte of the little-endian 16-bit gray value.
  auto high16 = [](const uint8_t* p) { return Gray(p[1]); };
  // palette8 holds R, G, B triplets: 768 bytes for 256 entries.
  auto index = [&](const uint8_t* p) {
    return std::array<uint8_t, 3>{palette8[3 * *p], palette8[3 * *p + 1], palette8[3 * *p + 2]};
  };
  // Mode 0 gives bilevel rows packed with row padding, and 4-bit gray as its nibbles 0 to 15,
  // which is why gray4 is divided back by 17.
  Bytes packed1 = PackBits(bits1, 1, kW, kH);
  Bytes nibbles = gray4;
  for (auto& g : nibbles) g = static_cast<uint8_t>(g / 17);
  // pil_I16B expects the same raw as pil_I16, so mode 0 must give 16-bit values in one byte order
  // whatever order the file uses. im_P4 alone leaves raw empty; only its colours are checked.
  return {
      {"pil_1", packed1, MapPixels(1, bits1, [](const uint8_t* p) { return Gray(*p ? 255 : 0); })},
      {"wiz_1", packed1, MapPixels(1, bits1, [](const uint8_t* p) { return Gray(*p ? 0 : 255); })},
      {"im_4", PackBits(nibbles, 4, kW, kH), MapPixels(1, gray4, [](const uint8_t* p) { return Gray(*p); })},
      {"im_P4", {}, rgb4},
      {"pil_L", gray8, MapPixels(1, gray8, [](const uint8_t* p) { return Gray(*p); })},
      {"wiz_L", gray8, MapPixels(1, gray8, [](const uint8_t* p) { return Gray(static_cast<uint8_t>(255 - *p)); })},
      {"pil_P", index8, MapPixels(1, index8, index)},
      {"pil_I16", gray16, MapPixels(2, gray16, high16)},
      {"pil_I16B", gray16, MapPixels(2, gray16, high16)},
      {"pil_RGB", rgb24, rgb24},
      {"pil_CMYK", cmyk32, MapPixels(4, cmyk32, cmyk8)},
      {"im_48", rgb48, MapPixels(6, rgb48, [](const uint8_t* p) { return std::array<uint8_t, 3>{p[1], p[3], p[5]}; })},
      {"im_64", cmyk64, MapPixels(8, cmyk64, cmyk16)},
  };
}

}  // namespace

TEST_F(TiffInterop, ToolFilesReadInBothOrdersAndStripLayouts) {
  const std::vector<Source> sources = MakeSources();
  // With set -e, the shell stops at the first failing tiffcp and Run's assert reports it.
  std::string copies = "set -e";
  std::vector<std::vector<std::string>> files;
  for (const Source& s : sources) {
    files.push_back({File(s.name + ".tif")});
    // Each source is copied little- and big-endian at 1, 8 and 11 rows per strip, which gives
    // seven files per source with the tool's own file first.
    for (const char* order : {"-L", "-B"}) {
      for (int rows : {1, 8, kH}) {
        std::string out = File(s.name + order + std::to_string(rows) + ".tif");
        copies += std::string("; tiffcp -c none ") + order + " -r " + std::to_string(rows) + " " + files.back()[0] +
                  " " + out;
        files.back().push_back(out);
      }
    }
  }
  Run(copies);
  for (size_t i = 0; i < sources.size(); ++i) {
    const Source& s = sources[i];
    for (const std::string& f : files[i]) {
      Loaded raw, dib;
      // Mode 0 gives raw rows and mode 1 gives a DIB. Both must load before any pixels are
      // compared.
      LoadInto(&raw, f, 0);
      LoadInto(&dib, f, 1);
      ASSERT_GT(raw.result, 0) << f;
      ASSERT_GT(dib.result, 0) << f;
      if (!s.raw.empty()) {
        EXPECT_EQ(raw.vec(), s.raw) << f;
      }
      EXPECT_EQ(DecodeDib(dib), s.rgb) << f;
      ImageInfo info{};
      EXPECT_GT(QELTIFF_TagToImageInfo(raw.tags, &info), 0);
      EXPECT_EQ(info.width, kW);
      EXPECT_EQ(info.height, kH);
    }
  }
}

TEST_F(TiffInterop, CompressedPlanarAndTiledFilesAreRefused) {
  WriteOwn("gray.tif", 1, 8);
  WriteOwn("rgb.tif", 3, 24);
  const std::string gray = File("gray.tif"), rgb = File("rgb.tif");
  struct Case {
    std::string options, source;
    uint32_t isTiff;
  } cases[] = {{"-c lzw", gray, 0x00054949},      {"-c packbits", gray, 0x80054949u},
               {"-B -c packbits", gray, 0x80054D4Du}, {"-p separate", rgb, 0x00014949},
               {"-t -w 16 -l 16", gray, 0x00014949}};
  for (const Case& c : cases) {
    std::string out = File("refused.tif");
    // The file is removed first so that a failed tiffcp cannot leave the previous case's file to
    // be tested.
    Run("rm -f " + out + " && tiffcp " + c.options + " " + c.source + " " + out);
    for (int32_t mode : {0, 1}) {
      Loaded l;
      LoadInto(&l, out, mode);
      EXPECT_EQ(l.result, -2) << c.options;
    }
    TagInfo* tags = nullptr;
    EXPECT_EQ(QELTIFF_GetTagInfo(out.c_str(), &tags), -2) << c.options;
    EXPECT_EQ(static_cast<uint32_t>(QELTIFF_IsTiffFile(out.c_str())), c.isTiff) << c.options;
  }
}

// ImageMagick's YCbCr and CIELab files without compression, as tiffinfo
// describes them, are refused with -4 by every road; the same picture
// written as RGB or gray loads, with the samples ImageMagick gives for it.
TEST_F(TiffInterop, ImageMagickYCbCrAndLabFilesAreRefused) {
  const std::string picture = File("picture.png");
  Run("convert -size " + Size() + " gradient:red-blue -depth 8 " + picture);
  struct Case {
    const char* name;
    const char* options;
    const char* described;  // tiffinfo's bits and photometric interpretation
    const char* samples;    // ImageMagick's raw form of the pixels, for a file that loads
  };
  const Case cases[] = {
      {"im_rgb", "-type TrueColor", "8 RGB color", "rgb"},
      {"im_gray", "-colorspace Gray", "8 min-is-black", "gray"},
      {"im_ycbcr", "-colorspace YCbCr", "8 YCbCr", nullptr},
      {"im_lab", "-colorspace Lab", "8 CIE L*a*b*", nullptr},
      {"im_lab16", "-colorspace Lab -depth 16", "16 CIE L*a*b*", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File(std::string(c.name) + ".tif");
    Run("convert " + picture + " " + c.options + " -compress None " + path);
    std::string info;
    ASSERT_EQ(mvtest::RunCommand("tiffinfo " + path, &info), 0) << info;
    // The rest of the line that starts with key, or nothing.
    auto field = [&info](const std::string& key) {
      const size_t at = info.find(key);
      if (at == std::string::npos) return std::string();
      return info.substr(at + key.size(), info.find('\n', at) - at - key.size());
    };
    // Joins bits and interpretation as they appear in the table, for example "8 YCbCr".
    EXPECT_EQ(field("Bits/Sample: ") + " " + field("Photometric Interpretation: "), c.described) << info;
    EXPECT_NE(info.find("Compression Scheme: None"), std::string::npos) << info;

    const LoadRoads roads = LoadEveryRoad(path);
    EXPECT_TRUE(roads.tagsOnEveryRoad);
    if (c.samples == nullptr) {
      // A refused kind must fail with -4 on mode 0, mode 1 and the row loader alike, and hand out
      // no pixels.
      EXPECT_EQ(std::vector<int32_t>({roads.raw, roads.dib, roads.rows}), std::vector<int32_t>({-4, -4, -4}));
      EXPECT_FALSE(roads.pixelsOnFailure);
      continue;
    }
    const std::string expect = File(std::string(c.name) + ".raw");
    // ImageMagick's own 8-bit raw of the file gives the rows mode 0 must return.
    Run("convert " + path + " -depth 8 " + c.samples + ":" + expect);
    Loaded raw;
    LoadInto(&raw, path, 0);
    EXPECT_EQ(raw.vec(), mvtest::ReadBytes(expect));
    EXPECT_GT(roads.dib, 0);
    // The row loader answers 0 on success, while the loads answer a positive size.
    EXPECT_EQ(roads.rows, 0);
  }
}

TEST_F(TiffInterop, MultiPageFileGivesTheFirstPage) {
  const Bytes first = WriteOwn("first.tif", 4, 32);
  WriteOwn("second.tif", 1, 16);
  const std::string out = File("pages.tif");
  // tiffcp joins the two files as two pages. Only the first page, 4 samples at 32 bits, must come
  // back.
  Run("tiffcp " + File("first.tif") + " " + File("second.tif") + " " + out);
  Loaded l;
  LoadInto(&l, out, 0);
  EXPECT_EQ(l.vec(), first);
}

// Every kind the writer takes, at an odd size: libtiff reads it without a
// word, and Pillow or ImageMagick see the pixels that were saved.
TEST_F(TiffInterop, WrittenFilesReadByTools) {
  struct Kind {
    std::string name;
    int32_t mode;
    uint16_t bits;
    uint16_t samples;
    std::string check;  // Pillow kind, or the ImageMagick raw format
  } kinds[] = {{"w_pal1", 1, 1, 1, "P"},     {"w_pal4", 1, 4, 1, "P"},       {"w_pal8", 1, 8, 1, "P"},
               {"w_gray8", 0, 8, 1, "raw"},  {"w_gray16", 0, 16, 1, "raw"},  {"w_rgb24", 1, 24, 1, "raw"},
               {"w_cmyk32", 0, 32, 4, "raw"}, {"w_rgb48", 0, 48, 3, "rgb"},  {"w_cmyk64", 0, 64, 4, "cmyk"}};
  std::vector<std::string> pillowArgs;
  for (const Kind& k : kinds) {
    const std::string path = File(k.name + ".tif");
    const size_t rowBytes = (size_t{k.bits} * kW + 7) / 8;
    // Seeds of bits + 100 keep these rows different from the palettes, which are seeded with bits.
    Bytes rows = RandomBytes(rowBytes * kH, k.bits + 100), expect;
    if (k.mode == 0) {
      ImageInfo info{kW, kH, k.samples, k.bits, 0};
      TagInfo* tags = nullptr;
      ASSERT_EQ(QELTIFF_ImageInfoToTag(&info, &tags), 0);
      ASSERT_EQ(QELTIFF_Save(path.c_str(), tags, rows.data(), 0), 0) << k.name;
      QELTIFF_Free(tags);
      expect = rows;
    } else {
      // A DIB palette has 2^bits entries of 4 bytes: 8 bytes at 1 bit, 64 at 4 bits, 1024 at 8
      // bits. At 24 bits there is none.
      Bytes palette = k.bits < 24 ? RandomBytes(4u << k.bits, k.bits) : Bytes{};
      Bytes dib = MakeDib(kW, kH, k.bits, palette, rows);
      ASSERT_EQ(QELTIFF_Save(path.c_str(), nullptr, dib.data(), 1), 0) << k.name;
      for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
          const size_t bit = size_t{k.bits} * static_cast<size_t>(x);
          const uint8_t* row = &rows[static_cast<size_t>(y) * rowBytes];
          if (k.bits == 24) {
            // B, G, R, whether from the 24-bit row or from a palette entry, become R, G, B, the
            // order the Pillow check compares after converting to RGB.
            expect.insert(expect.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
          } else {
            const size_t i = (row[bit / 8] >> (8 - k.bits - bit % 8)) & ((1u << k.bits) - 1);
            expect.insert(expect.end(), {palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]});
          }
        }
      }
    }
    std::string info;
    EXPECT_EQ(mvtest::RunCommand("tiffinfo -D " + path, &info), 0) << info;
    // Leaving out the first letter matches both "Warning" and "warning"; "rror" matches both cases
    // of "error" in the same way.
    EXPECT_EQ(info.find("arning"), std::string::npos) << k.name << "\n" << info;
    EXPECT_EQ(info.find("rror"), std::string::npos) << k.name << "\n" << info;
    const std::string expectPath = File(k.name + ".expect");
    mvtest::WriteBytes(expectPath, expect);
    // Pillow cases are batched into one Python run. The 16-bit colour kinds go through
    // ImageMagick, whose 16-bit little-endian raw can be compared directly with the saved rows.
    if (k.check == "P" || k.check == "raw") {
      pillowArgs.insert(pillowArgs.end(), {path, k.check, expectPath});
    } else {
      const std::string decoded = File(k.name + ".decoded");
      Run("convert " + path + " -depth 16 -endian LSB " + k.check + ":" + decoded);
      EXPECT_EQ(mvtest::ReadBytes(decoded), expect) << k.name;
    }
  }
  std::string out;
  ASSERT_EQ(mvtest::RunPython(kCheckWithPillow, pillowArgs, &out), 0) << out;
  EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
  // One printed line per triple shows that every file was checked, not only that none mismatched.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), static_cast<long>(pillowArgs.size() / 3)) << out;
}
