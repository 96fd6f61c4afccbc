/*
 * Tests CMvrImg's TIFF reader and writer against files that Pillow, ImageMagick and libtiff's
 * tools make and read back through embedded Python scripts. The reading tests load each made file
 * with LoadTiff and check the descriptor. They then compare the samples, put in file order by
 * FileOrderSamples or turned into RGB by DibToRgb, with the reference bytes the script wrote. The
 * writing tests save one image of each kind with SaveTiff and check that its buffer is unchanged,
 * then let a script decode the file and report tiffinfo's fields. Further tests cover the refusal
 * codes, files built byte by byte with TiffBuilder, and the fields MakeTiffImageInfo fills in.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"
#include "reference_tools.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"
#include "zrtiff.h"

namespace {

using imgtest::DibToRgb;
using mvtest::ReadBytes;
using mvtest::RunPython;
using mvtest::TempDir;

// The samples of a working-layout container, top row first, in file order
// (R, G, B / C, M, Y, K), little-endian, without fill bytes.
std::vector<uint8_t> FileOrderSamples(const CMvrImg& img) {
  // bytes is 1 or 2 for 8- or 16-bit samples. For 4- or 1-bit containers it is 0 and the output is
  // empty, so only the 8- and 16-bit cases use this helper.
  const tag_IMAGEDESC& d = img.GetDesc();
  const int bytes = d.bitsPerSample / 8;
  std::vector<uint8_t> out;
  for (int y = 0; y < d.height; ++y) {
    // A bottom-up container stores its top row last. With a height of 5, output row 0 reads stored
    // row 4.
    const uint8_t* row = img.RowPtr(d.bottomUp ? d.height - 1 - y : y);
    for (int x = 0; x < d.width; ++x)
      for (int s = 0; s < d.channels; ++s) {
        // m maps the file's sample s to the stored one. With 3 or 4 channels, s 0, 1 and 2 read
        // stored samples 2, 1 and 0, and s 3 stays 3. With one channel each sample reads itself.
        const int m = d.channels == 1 || s == 3 ? s : 2 - s;
        const uint8_t* p = row + (x * d.channels + m) * bytes;
        // The sample's bytes are copied as stored, so a 16-bit sample keeps the container's byte
        // order.
        out.insert(out.end(), p, p + bytes);
      }
  }
  return out;
}

// Input files made by Pillow, ImageMagick and libtiff's tools, and each
// file's pixels as the reference sees them (name.ref): Pillow's decoding,
// or for the 16-bit colour files the samples ImageMagick was given.
const char* kMakeTiffs = R"PY(
import shutil, struct, subprocess, sys
import numpy as np
from PIL import Image
d = sys.argv[1]
W, H = 13, 5
rng = np.random.default_rng(3)
def run(*a): subprocess.run(list(a), check=True)
def path(name): return d + '/' + name + '.tif'
def write_ref(name, data): open(d + '/' + name + '.ref', 'wb').write(data)
Image.fromarray(rng.integers(0, 256, (H, W), dtype=np.uint8)).save(path('gray8'))
Image.fromarray(rng.integers(0, 65536, (H, W)).astype(np.uint16)).save(path('gray16'))
Image.fromarray(rng.integers(0, 256, (H, W, 3), dtype=np.uint8)).save(path('rgb24'))
Image.fromarray(rng.integers(0, 256, (H, W, 4), dtype=np.uint8), 'CMYK').save(path('cmyk32'))
Image.fromarray(rng.integers(0, 256, (H, W, 4), dtype=np.uint8), 'RGBA').save(path('rgba'))
Image.fromarray((rng.integers(0, 2, (H, W)) * 255).astype(np.uint8)).convert('1').save(path('bw1'))
p = Image.fromarray(rng.integers(0, 256, (H, W), dtype=np.uint8), 'P')
p.putpalette(list(rng.integers(0, 256, 768, dtype=np.uint8)))
p.save(path('pal8'))
Image.fromarray((rng.integers(0, 16, (H, W)) * 17).astype(np.uint8)).convert('RGB').save(d + '/c16.png')
run('convert', d + '/c16.png', '-type', 'Palette', '-colors', '16', '-compress', 'None', path('pal4'))
run('convert', d + '/c16.png', '-colorspace', 'Gray', '-depth', '4', '-compress', 'None', path('gray4'))
for name, fmt, ch in [('rgb48', 'rgb', 3), ('cmyk64', 'cmyk', 4)]:
    a = rng.integers(0, 65536, (H, W, ch)).astype('<u2')
    a.tofile(d + '/in.raw')
    run('convert', '-size', '%dx%d' % (W, H), '-depth', '16', '-endian', 'LSB', fmt + ':' + d + '/in.raw',
        '-compress', 'None', path(name))
    write_ref(name, a.tobytes())
    shutil.copy(d + '/' + name + '.ref', d + '/' + name + 'mm.ref')
run('tiffcp', '-B', path('gray16'), path('gray16mm'))
run('tiffcp', '-B', path('rgb48'), path('rgb48mm'))
run('tiffcp', '-r', '2', path('rgb24'), path('rgb24strips'))
run('tiffcp', '-c', 'lzw', path('rgb24'), path('lzw'))
# As some writers store it: BitsPerSample once (count 1, value 8) for all three samples.
one = bytearray(open(path('rgb24'), 'rb').read())
ifd, = struct.unpack_from('<I', one, 4)
for at in range(ifd + 2, ifd + 2 + 12 * struct.unpack_from('<H', one, ifd)[0], 12):
    if struct.unpack_from('<H', one, at)[0] == 258:
        struct.pack_into('<HHIHH', one, at, 258, 3, 1, 8, 0)
open(path('rgb24one'), 'wb').write(bytes(one))
Image.open(path('rgb24')).save(path('rgbmap'), tiffinfo={320: tuple(i * 85 for i in range(768))})
for source, name, photometric in [('bw1', 'white1', 0), ('gray8', 'white8', 0), ('gray16', 'pal16', 3),
                                  ('cmyk32', 'four1', 1)]:
    shutil.copy(path(source), path(name))
    run('tiffset', '-s', '262', str(photometric), path(name))
for name in ['gray8', 'gray16', 'gray16mm', 'rgb24', 'rgb24strips', 'rgb24one', 'rgbmap', 'cmyk32', 'white8']:
    with Image.open(path(name)) as im:
        write_ref(name, np.array(im).astype('<u2' if im.mode.startswith('I;16') else np.uint8).tobytes())
for name in ['rgba', 'pal8', 'pal4', 'gray4', 'bw1', 'white1']:
    with Image.open(path(name)) as im:
        write_ref(name, im.convert('RGB').tobytes())
)PY";

TEST(TiffRead, FilesOfImageMagickPillowAndLibtiffMatchImageMagick) {
  TempDir dir;
  std::string log;
  // The script writes every .tif and .ref file into dir. A nonzero exit stops the test and shows
  // the script's log.
  ASSERT_EQ(RunPython(kMakeTiffs, {dir.path()}, &log), 0) << log;
  // How a container is compared: its samples in file order, or its palette colours.
  enum Kind { kSamples, kColours };
  // bits and colour are the expected descriptor values. The cases pair colourType 0 with gray, 1
  // with palette, 3 with RGB and 5 with CMYK.
  struct Case { const char* name; Kind kind; int bits, colour; };
  // References that are Pillow's RGB conversion (palette, 4-bit and 1-bit files) are compared
  // through DibToRgb. rgba is expected as a three-channel container matching Pillow's RGB
  // conversion, so its alpha sample is left out.
  const Case cases[] = {
      {"gray8", kSamples, 8, 0},       {"gray16", kSamples, 16, 0},  {"rgb24", kSamples, 8, 3},
      {"rgb48", kSamples, 16, 3},      {"cmyk32", kSamples, 8, 5},   {"cmyk64", kSamples, 16, 5},
      {"gray16mm", kSamples, 16, 0},   {"rgb48mm", kSamples, 16, 3}, {"rgb24strips", kSamples, 8, 3},
      {"rgba", kSamples, 8, 3},        {"pal8", kColours, 8, 1},     {"pal4", kColours, 4, 1},
      {"gray4", kColours, 4, 0},       {"bw1", kColours, 1, 0},      {"white1", kColours, 1, 0},
      {"white8", kSamples, 8, 0},      {"rgb24one", kSamples, 8, 3}, {"rgbmap", kSamples, 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMvrImg img;
    ASSERT_EQ(img.LoadTiff(dir.file(std::string(c.name) + ".tif").c_str()), 0);
    EXPECT_EQ(img.GetDesc().bitsPerSample, c.bits);
    EXPECT_EQ(img.GetDesc().colourType, c.colour);
    // Every successful load gives a bottom-up container, whatever the file's row order.
    EXPECT_EQ(img.GetDesc().bottomUp, 1);
    const std::vector<uint8_t> ref = ReadBytes(dir.file(std::string(c.name) + ".ref"));
    EXPECT_EQ(c.kind == kSamples ? FileOrderSamples(img) : DibToRgb(img), ref);
  }
  struct Refusal { const char* name; int code; };
  // pal16 (palette photometric on 16-bit samples) and four1 (photometric 1 on four samples) are
  // refused with -998. The LZW copy gives -4, the same as a missing file. Each refusal leaves no
  // image.
  for (const Refusal& r : {Refusal{"pal16", -998}, Refusal{"four1", -998}, Refusal{"lzw", -4},
                           Refusal{"missing", -4}}) {
    SCOPED_TRACE(r.name);
    CMvrImg img;
    EXPECT_EQ(img.LoadTiff(dir.file(std::string(r.name) + ".tif").c_str()), r.code);
    EXPECT_FALSE(img.HasImage());
  }
  CMvrImg img;
  // A null path gives -1, apart from the -4 of a file that cannot be opened.
  EXPECT_EQ(img.LoadTiff(nullptr), -1);
}

// Files as other writers store them, built byte by byte: BitsPerSample once
// for every sample, and a ColorMap in an image that is no palette image.
TEST(TiffRead, OneBitsPerSampleValueAndAColourMapOutsideAPaletteImage) {
  using tifftest::kShort;
  using tifftest::TiffBuilder;
  // bits is the BitsPerSample list the builder starts with. A mapValues of 0 means tag 258 is set
  // to a single value. Otherwise a ColorMap (tag 320) of that many values is added.
  struct Case { const char* name; std::vector<uint32_t> bits; uint32_t photometric; int colour; size_t mapValues; };
  const Case cases[] = {
      {"RGB, one bits value", {8, 8, 8}, 2, 3, 0},  {"CMYK, one bits value", {8, 8, 8, 8}, 5, 5, 0},
      {"RGB with a map", {8, 8, 8}, 2, 3, 768},     {"gray with a short map", {8}, 1, 0, 48},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // Each case is built in both byte orders, little-endian (II) and big-endian (MM).
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (big ? " MM" : " II"));
      // The rows hold exactly 7 * 3 pixels times one byte per sample, for example 63 bytes for
      // RGB.
      const std::vector<uint8_t> rows = tifftest::RandomBytes(7 * 3 * c.bits.size(), 40);
      TiffBuilder b = TiffBuilder::Image(big, 7, 3, c.bits, c.photometric, rows, 2);
      // Tag 258 becomes one SHORT of 8, which must still read as 8 bits for every sample.
      if (c.mapValues == 0) b.Set(258, kShort, {8});
      else b.Set(320, kShort, std::vector<uint32_t>(c.mapValues, 0x8000));
      const std::string path = dir.file("made.tif");
      b.Write(path);
      CMvrImg img;
      ASSERT_EQ(img.LoadTiff(path.c_str()), 0);
      EXPECT_EQ(img.GetDesc().bitsPerSample, 8);
      EXPECT_EQ(img.GetDesc().colourType, c.colour);
      // The ColorMap is ignored, so the samples read back equal the raw rows and not mapped
      // colours. This holds even for the gray image whose 48-value map is far shorter than 3 *
      // 256.
      EXPECT_EQ(FileOrderSamples(img), rows);
    }
  }
}

// Reads each written file back (name.back: Pillow's samples, or
// ImageMagick's for 16-bit colour, which Pillow does not read) and reports
// tiffinfo's photometric, bits and samples per file.
const char* kReadBack = R"PY(
import subprocess, sys
import numpy as np
from PIL import Image
d = sys.argv[1]
for recipe in sys.argv[2:]:
    name, fmt = recipe.split(':')
    f = d + '/' + name + '.tif'
    back = d + '/' + name + '.back'
    if fmt in ('rgb', 'cmyk'):
        subprocess.run(['convert', f, '-depth', '16', '-endian', 'LSB', fmt + ':' + back], check=True)
    else:
        with Image.open(f) as im:
            a = np.array(im.convert('L') if im.mode == 'P' else im)
            open(back, 'wb').write(a.astype('<u2' if a.dtype == np.uint16 else np.uint8).tobytes())
    info = subprocess.run(['tiffinfo', f], capture_output=True, text=True, check=True).stdout
    fields = [l.strip() for l in info.splitlines()
              if l.strip().startswith(('Photometric', 'Bits/Sample', 'Samples/Pixel'))]
    print(name, '|', ' | '.join(sorted(fields)))
)PY";

TEST(TiffWrite, EveryKindReadsBackInImageMagickAndTheRowsStayTopFirst) {
  // fmt: how the file is read back (ImageMagick for 16-bit colour, else Pillow).
  struct Case { const char* name; int bits, colour; const char* fmt; const char* info; };
  // info is tiffinfo's three fields, sorted and joined as the script prints them. 8-bit gray is
  // expected to be written with a colormap, while 16-bit gray is written as min-is-black.
  const Case cases[] = {
      {"two", 1, 1, "pil", "Bits/Sample: 1 | Photometric Interpretation: palette color (RGB from colormap) | Samples/Pixel: 1"},
      {"gray8", 8, 0, "pil", "Bits/Sample: 8 | Photometric Interpretation: palette color (RGB from colormap) | Samples/Pixel: 1"},
      {"gray16", 16, 0, "pil", "Bits/Sample: 16 | Photometric Interpretation: min-is-black | Samples/Pixel: 1"},
      {"rgb24", 8, 3, "pil", "Bits/Sample: 8 | Photometric Interpretation: RGB color | Samples/Pixel: 3"},
      {"rgb48", 16, 3, "rgb", "Bits/Sample: 16 | Photometric Interpretation: RGB color | Samples/Pixel: 3"},
      {"cmyk32", 8, 5, "pil", "Bits/Sample: 8 | Photometric Interpretation: separated | Samples/Pixel: 4"},
      {"cmyk64", 16, 5, "cmyk", "Bits/Sample: 16 | Photometric Interpretation: separated | Samples/Pixel: 4"},
  };
  TempDir dir;
  std::vector<std::string> args = {dir.path()};
  std::vector<std::vector<uint8_t>> expected;
  std::string infos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMvrImg img;
    if (c.bits == 1) {
      ASSERT_EQ(img.Create(13, 5, 1), 0);  // the packed form of a two-level image: bottom-up
    } else {
      ASSERT_EQ(img.CreateEx(13, 5, c.bits, c.colour, 0), 0);
    }
    imgtest::FillPattern(img, c.bits + c.colour);
    // The whole buffer is copied before saving so the next check can prove SaveTiff leaves the
    // image as it was.
    const std::vector<uint8_t> before(img.GetBits(), img.GetBits() + img.GetHeader()->biSizeImage);
    ASSERT_EQ(img.SaveTiff(dir.file(std::string(c.name) + ".tif").c_str()), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), img.GetBits()));
    // Pillow reads the 1-bit file as a palette image and converts it to gray. The expectation
    // therefore takes the first byte of each RGB triple that DibToRgb gives.
    if (c.bits == 1) {
      std::vector<uint8_t> gray;
      const std::vector<uint8_t> rgb = DibToRgb(img);
      for (size_t i = 0; i < rgb.size(); i += 3) gray.push_back(rgb[i]);
      expected.push_back(gray);
    } else {
      // gray8 is also read as a palette image and converted to gray, so its colormap must map each
      // stored sample back to itself.
      expected.push_back(FileOrderSamples(img));
    }
    // Each script argument is name:fmt. fmt pil decodes with Pillow; rgb or cmyk has ImageMagick
    // dump 16-bit little-endian samples.
    args.push_back(std::string(c.name) + ":" + c.fmt);
    infos += std::string(c.name) + " | " + c.info + "\n";
  }
  std::string out;
  ASSERT_EQ(RunPython(kReadBack, args, &out), 0) << out;
  // out must list the files in case order, one line each, exactly as infos builds them.
  EXPECT_EQ(out, infos);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ReadBytes(dir.file(std::string(cases[i].name) + ".back")), expected[i]) << cases[i].name;
}

TEST(TiffWrite, FailuresKeepTheImageAndRefuseOtherKinds) {
  CMvrImg img;
  // An image with nothing in it is not saved and gives -2.
  EXPECT_EQ(img.SaveTiff("/tmp/never.tif"), -2);
  for (auto [bits, colour] : {std::pair{8, 3}, {16, 3}}) {
    ASSERT_EQ(img.CreateEx(4, 3, bits, colour, 0), 0);
    imgtest::FillPattern(img);
    const std::vector<uint8_t> before(img.GetBits(), img.GetBits() + img.GetDesc().planeSize);
    // A path in a missing directory gives -5, and the planeSize bytes of the buffer stay as they
    // were, for both 8 and 16 bits.
    EXPECT_EQ(img.SaveTiff("/nonexistent-dir/out.tif"), -5);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), img.GetBits()));
  }
  ASSERT_EQ(img.Create(4, 3, 16), 0);
  // Images made by Create with 16 or 32 bits per pixel are kinds the writer refuses with -998.
  EXPECT_EQ(img.SaveTiff("/tmp/never.tif"), -998);
  ASSERT_EQ(img.Create(4, 3, 32), 0);
  EXPECT_EQ(img.SaveTiff("/tmp/never.tif"), -998);
  ASSERT_EQ(img.CreateEx(70000, 1, 8, 0, 0), 0);
  EXPECT_EQ(img.SaveTiff("/tmp/never.tif"), -998);
  ASSERT_EQ(img.CreateEx(4, 3, 16, 5, 0), 0);
  // FailAllocations makes allocations fail while it is in scope, that is, to the end of the test.
  // Under it a 16-bit CMYK save gives -3.
  imgtest::FailAllocations fail;
  EXPECT_EQ(img.SaveTiff("/tmp/never.tif"), -3);
}

TEST(TiffImageInfo, RecordsForSaving) {
  // The inputs are bits, colour and alignment, and the expectations are samplesPerPixel,
  // bitsPerPixel and photometric. Every call uses a size of 7x9.
  struct Case { int bits, colour, alignment, samples, bpp, photometric; };
  // For example, (8, 3) gives 3 samples, 24 bits and photometric 2. An alignment of 4 keeps the
  // samples and bits but gives photometric -1. 5 bits gives 0 bits per pixel. Colour 7 gives all
  // zeros, yet the call still returns 0.
  const Case cases[] = {{8, 0, 1, 1, 8, 1},   {1, 1, 1, 1, 1, 3},   {8, 3, 1, 3, 24, 2}, {16, 3, 1, 3, 48, 2},
                        {8, 5, 1, 4, 32, 5},  {16, 5, 1, 4, 64, 5}, {16, 0, 1, 1, 16, 1}, {8, 3, 4, 3, 24, -1},
                        {16, 5, 4, 4, 64, -1}, {5, 3, 1, 3, 0, 2},  {8, 7, 1, 0, 0, 0}};
  for (const Case& c : cases) {
    ImageInfo info;
    ASSERT_EQ(MakeTiffImageInfo(&info, 7, 9, c.bits, c.colour, c.alignment), 0);
    EXPECT_EQ(info.width, 7);
    EXPECT_EQ(info.height, 9);
    EXPECT_EQ(info.samplesPerPixel, c.samples);
    EXPECT_EQ(info.bitsPerPixel, c.bpp);
    EXPECT_EQ(info.photometric, c.photometric);
  }
}

}  // namespace
