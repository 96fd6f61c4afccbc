// Reading: the tag block, the image record, both load modes and the byte
// orders, on files built byte by byte.
#include <gtest/gtest.h>

#include "reference_tools.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"

using namespace tifftest;

namespace {

class TiffReader : public ::testing::Test {
 protected:
  // Writes the built file under name in the fixture's directory and returns its path. Most tests
  // keep the default "in.tif", so each such write replaces the previous file. A test that needs
  // two files open at once passes distinct names, as the ColorMap and strip tests do.
  std::string Write(const TiffBuilder& b, const std::string& name = "in.tif") {
    std::string path = dir_.file(name);
    b.Write(path);
    return path;
  }
  mvtest::TempDir dir_;
};

// Serialises each value as two bytes, high byte first when bigEndian and low byte first otherwise;
// 0x1234 becomes 12 34 or 34 12. Tests write the file in the chosen order and compare mode 0's
// output with the little-endian form.
std::vector<uint8_t> Samples16(const std::vector<uint16_t>& values, bool bigEndian) {
  std::vector<uint8_t> out;
  for (uint16_t v : values) {
    uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

std::vector<uint16_t> Random16(size_t n, uint32_t seed) {
  // Draws 2n seeded bytes and reads them in pairs little-endian, so a given seed yields the same
  // values on any host.
  std::vector<uint8_t> bytes = RandomBytes(2 * n, seed);
  std::vector<uint16_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = Le16(&bytes[2 * i]);
  return out;
}

// The DIB row that holds file row y.
const uint8_t* DibRow(const Loaded& l, size_t headerSize, int32_t height, size_t stride, int32_t y) {
  // DIB rows run bottom-up, so file row y is stored at index height-1-y after the header. With
  // height 3 and stride 4, row 0 begins at headerSize + 8.
  return l.bytes() + headerSize + static_cast<size_t>(height - 1 - y) * stride;
}

}  // namespace

// A file that begins with "BM" is not TIFF. IsTiffFile answers 0, while parsing fails with -2 and
// leaves no tag block behind.
TEST_F(TiffReader, NotATiffFile) {
  std::string path = dir_.file("x.tif");
  mvtest::WriteBytes(path, {'B', 'M', 42, 0, 8, 0, 0, 0, 0, 0});
  TagInfo* tags = nullptr;
  EXPECT_EQ(QELTIFF_GetTagInfo(path.c_str(), &tags), -2);
  EXPECT_EQ(tags, nullptr);
  Loaded l;
  LoadInto(&l, path, 0);
  EXPECT_EQ(l.result, -2);
  EXPECT_EQ(l.tags, nullptr);
  EXPECT_EQ(QELTIFF_IsTiffFile(path.c_str()), 0);

  // A file that cannot be opened makes IsTiffFile answer -1, not 0. So does a four-byte header
  // that has no directory offset. GetTagInfo answers -1 when its out-pointer is null.
  EXPECT_EQ(QELTIFF_IsTiffFile(dir_.file("missing.tif").c_str()), -1);
  EXPECT_EQ(QELTIFF_GetTagInfo(dir_.file("missing.tif").c_str(), &tags), -2);
  mvtest::WriteBytes(path, {'I', 'I', 42, 0});
  EXPECT_EQ(QELTIFF_IsTiffFile(path.c_str()), -1);
  EXPECT_EQ(QELTIFF_GetTagInfo(path.c_str(), nullptr), -1);
}

// IsTiffFile packs the byte-order mark into the low 16 bits (0x4949 or 0x4D4D) and the Compression
// value into the high 16. Compression 32773 is 0x8005, giving 0x80054949, which is negative as
// int32. That is why the answer is cast before comparing and is checked against -1 separately.
TEST_F(TiffReader, IsTiffFileReportsCompressionAndOrder) {
  struct Case {
    bool big;
    uint32_t compression;
    uint32_t expected;
  } cases[] = {{false, 1, 0x00014949}, {true, 1, 0x00014D4D}, {false, 5, 0x00054949},
               {true, 5, 0x00054D4D},  {false, 32773, 0x80054949u}, {true, 32773, 0x80054D4Du}};
  for (const Case& c : cases) {
    TiffBuilder b = TiffBuilder::Image(c.big, 4, 2, {8}, 1, RandomBytes(8, 1));
    b.Set(259, kShort, {c.compression});
    std::string path = Write(b);
    int32_t answer = QELTIFF_IsTiffFile(path.c_str());
    EXPECT_EQ(static_cast<uint32_t>(answer), c.expected) << c.compression;
    EXPECT_NE(answer, -1);
    // Any Compression other than 1 is still reported by IsTiffFile, but the pixels are refused
    // with -2.
    if (c.compression != 1) {
      Loaded l;
      LoadInto(&l, path, 0);
      EXPECT_EQ(l.result, -2);
    }
  }
  // A wrong version word is no TIFF at all.
  TiffBuilder b = TiffBuilder::Image(false, 4, 2, {8}, 1, RandomBytes(8, 1));
  // Version word 43 instead of 42 makes the file no TIFF at all: IsTiffFile gives 0 and GetTagInfo
  // gives -2.
  b.SetVersion(43);
  std::string path = Write(b);
  EXPECT_EQ(QELTIFF_IsTiffFile(path.c_str()), 0);
  TagInfo* tags = nullptr;
  EXPECT_EQ(QELTIFF_GetTagInfo(path.c_str(), &tags), -2);
}

// The block is a 2-byte count, then 12-byte entries in tag order, then a data area. An entry whose
// values do not fit in its value field holds an offset into that area. Both files must produce
// byte-identical blocks.
TEST_F(TiffReader, TagBlockHoldsEntriesAndDataInHostOrder) {
  std::vector<TagInfo*> blocks;
  for (bool big : {false, true}) {
    TiffBuilder b = TiffBuilder::Image(big, 3, 2, {8, 8, 8}, 2, RandomBytes(18, 2), 1);
    b.Set(254, kLong, {0});
    b.Set(282, kRational, {72, 1});
    b.Set(283, kRational, {300, 2});
    b.Set(296, kShort, {2});
    b.Set(305, kAscii, {'a', 'b', 'c', 'd', 'e', 0});
    TagInfo* tags = nullptr;
    ASSERT_EQ(QELTIFF_GetTagInfo(Write(b).c_str(), &tags), 0);
    blocks.push_back(tags);
  }
  const TagInfo* t = blocks[0];
  const uint16_t expectedTags[] = {254, 256, 257, 258, 259, 262, 277, 282, 283, 284, 296, 305};
  // The expected list holds none of the strip tags 273, 278 or 279, so the block carries none of
  // them.
  ASSERT_EQ(BlockCount(t), std::size(expectedTags));
  for (size_t i = 0; i < std::size(expectedTags); ++i) EXPECT_EQ(BlockEntry(t, i).tag, expectedTags[i]);
  EXPECT_EQ(BlockEntry(t, 1).value, 3u);  // width
  EXPECT_EQ(BlockEntry(t, 3).count, 3u);
  EXPECT_EQ(BlockEntry(t, 3).value, 0u);  // BitsPerSample data first
  EXPECT_EQ(BlockEntry(t, 5).value, 2u);  // a SHORT in the low 16 bits
  EXPECT_EQ(BlockEntry(t, 7).value, 6u);
  EXPECT_EQ(BlockEntry(t, 8).value, 14u);
  // The data area starts after the count and twelve entries: 2 + 12 * 12 = 146. The three
  // BitsPerSample shorts sit at 0, XResolution at 6 and YResolution at 14.
  const uint8_t* data = reinterpret_cast<const uint8_t*>(t) + 2 + 12 * 12;
  EXPECT_EQ(std::vector<uint16_t>({Le16(data), Le16(data + 2), Le16(data + 4)}), std::vector<uint16_t>({8, 8, 8}));
  EXPECT_EQ(Le32(data + 6), 72u);
  EXPECT_EQ(Le32(data + 10), 1u);
  EXPECT_EQ(Le32(data + 14), 300u);
  EXPECT_EQ(Le32(data + 18), 2u);

  ImageInfo info{};
  const int32_t size = QELTIFF_TagToImageInfo(blocks[0], &info);
  // TagToImageInfo returns the block's size: 2 + 144 for the entries, 6 for three SHORTs and 16
  // for two RATIONALs, 168 in all.
  EXPECT_EQ(size, 2 + 12 * 12 + 6 + 16);
  EXPECT_EQ(info.width, 3);
  EXPECT_EQ(info.height, 2);
  EXPECT_EQ(info.samplesPerPixel, 3);
  EXPECT_EQ(info.bitsPerPixel, 24);
  EXPECT_EQ(info.photometric, 2);
  // The big-endian file gives the very same block.
  ASSERT_EQ(QELTIFF_TagToImageInfo(blocks[1], nullptr), size);
  EXPECT_EQ(std::memcmp(blocks[0], blocks[1], static_cast<size_t>(size)), 0);
  for (TagInfo* b : blocks) QELTIFF_Free(b);
  // A null block is rejected with -1 before info is touched.
  EXPECT_EQ(QELTIFF_TagToImageInfo(nullptr, &info), -1);
}

// After removing Compression and PlanarConfiguration, five entries remain. The block is 2 + 12 * 5
// = 62 bytes plus 6 bytes of BitsPerSample data, 68 in all.
TEST_F(TiffReader, TagToImageInfoSizesAFiveEntryBlock) {
  TiffBuilder b = TiffBuilder::Image(false, 3, 2, {8, 8, 8}, 2, RandomBytes(18, 3));
  b.Remove(259);
  b.Remove(284);
  TagInfo* tags = nullptr;
  ASSERT_EQ(QELTIFF_GetTagInfo(Write(b).c_str(), &tags), 0);
  EXPECT_EQ(BlockCount(tags), 5);
  EXPECT_EQ(QELTIFF_TagToImageInfo(tags, nullptr), 68);
  QELTIFF_Free(tags);
}

// Some writers store BitsPerSample once for all samples: the value counts
// for every sample, in the rows and in the image record alike.
TEST_F(TiffReader, OneBitsPerSampleValueCountsForEverySample) {
  struct Case {
    std::vector<uint32_t> bits;
    uint32_t photometric;
  } cases[] = {{{8, 8, 8}, 2}, {{8, 8, 8, 8}, 5}};
  for (const Case& c : cases) {
    // RandomBytes is seeded with the sample count, so the 3- and 4-sample cases get different
    // rows.
    const uint16_t samples = static_cast<uint16_t>(c.bits.size());
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::to_string(samples) + (big ? " samples MM" : " samples II"));
      std::vector<uint8_t> rows = RandomBytes(4 * 3 * samples, samples);
      TiffBuilder b = TiffBuilder::Image(big, 4, 3, c.bits, c.photometric, rows);
      b.Set(258, kShort, {8});
      const std::string path = Write(b);
      Loaded l;
      LoadInto(&l, path, 0);
      EXPECT_EQ(l.vec(), rows);
      ImageInfo info{};
      // A single BitsPerSample value fits inside its entry, so the block is seven entries with no
      // data area: 2 + 12 * 7 = 86 bytes.
      EXPECT_EQ(QELTIFF_TagToImageInfo(l.tags, &info), 2 + 12 * 7);
      EXPECT_EQ(info.bitsPerPixel, 8 * samples);
      EXPECT_EQ(info.samplesPerPixel, samples);
      EXPECT_EQ(info.photometric, static_cast<int32_t>(c.photometric));
      // The first look at the file, before the pixels are read, says the same.
      TagInfo* first = nullptr;
      // GetTagInfo, called before any pixels are read, must report the same bits per pixel that
      // Load reports, 8 times the sample count.
      ASSERT_EQ(QELTIFF_GetTagInfo(path.c_str(), &first), 0);
      ImageInfo early{};
      QELTIFF_TagToImageInfo(first, &early);
      QELTIFF_Free(first);
      EXPECT_EQ(early.bitsPerPixel, 8 * samples);
    }
  }
}

// A ColorMap left in a file that is no palette image changes nothing, whatever
// its length: the rows, the DIB and the image record are those of the same
// file without it. (A palette image still needs a map that covers its pixels.)
TEST_F(TiffReader, ColourMapOfAnImageWithoutPaletteIsIgnored) {
  struct Case {
    std::vector<uint32_t> bits;
    uint32_t photometric;
    size_t mapValues;
  } cases[] = {{{8, 8, 8}, 2, 768}, {{8, 8, 8}, 2, 48}, {{8, 8, 8, 8}, 5, 768}, {{8}, 1, 48}, {{8}, 0, 3}};
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::to_string(c.photometric) + " with " + std::to_string(c.mapValues) + (big ? " MM" : " II"));
      std::vector<uint8_t> rows = RandomBytes(5 * 3 * c.bits.size(), 30);
      TiffBuilder plain = TiffBuilder::Image(big, 5, 3, c.bits, c.photometric, rows, 2);
      // The copy is taken before the ColorMap is set, so the two files differ only in that entry.
      TiffBuilder mapped = plain;
      std::vector<uint32_t> map(c.mapValues);
      for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint32_t>(i * 257);
      mapped.Set(320, kShort, map);
      for (int32_t mode : {0, 1}) {
        Loaded withMap, without;
        LoadInto(&withMap, Write(mapped, "mapped.tif"), mode);
        LoadInto(&without, Write(plain, "plain.tif"), mode);
        ASSERT_GT(withMap.result, 0) << "mode " << mode;
        EXPECT_EQ(withMap.vec(), without.vec()) << "mode " << mode;
        if (mode == 0) {
          EXPECT_EQ(withMap.vec(), rows);
        }
        ImageInfo a{}, b{};
        QELTIFF_TagToImageInfo(withMap.tags, &a);
        QELTIFF_TagToImageInfo(without.tags, &b);
        // The two records are compared byte for byte. Both were value-initialised with {}, so
        // fields that TagToImageInfo does not fill compare as equal.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
      }
    }
  }
}

// Mode 0 delivers rows as stored, with 16-bit samples little-endian.
TEST_F(TiffReader, RawRowsInBothByteOrders) {
  struct Case {
    std::vector<uint32_t> bits;
    uint32_t photometric;
    bool sixteen;
  } cases[] = {{{8}, 1, false},          {{16}, 1, true},  {{8, 8, 8}, 2, false},         {{16, 16, 16}, 2, true},
               {{8, 8, 8, 8}, 5, false}, {{16, 16, 16, 16}, 5, true}, {{1}, 0, false}, {{4}, 1, false}};
  const int32_t w = 7, h = 5;
  for (const Case& c : cases) {
    // total is the sample count times the first sample's bits. rowBytes rounds up to whole bytes:
    // 1 bit at width 7 gives 1 byte, 4 bits gives (28 + 7) / 8 = 4, and 24 bits gives 21.
    const uint32_t total = c.bits.size() * c.bits[0];
    const size_t rowBytes = (total * w + 7) / 8;
    for (bool big : {false, true}) {
      std::vector<uint8_t> le, file;
      if (c.sixteen) {
        // For 16-bit samples there are rowBytes*h/2 values; 16-bit gray at width 7 and height 5
        // needs 35. The file takes them in its own order, while mode 0 must return them
        // little-endian.
        std::vector<uint16_t> v = Random16(rowBytes * h / 2, total);
        le = Samples16(v, false);
        file = Samples16(v, big);
      } else {
        le = file = RandomBytes(rowBytes * h, total);
      }
      Loaded l;
      LoadInto(&l, Write(TiffBuilder::Image(big, w, h, c.bits, c.photometric, file, 2)), 0);
      EXPECT_EQ(l.vec(), le) << total << (big ? " MM" : " II");
      EXPECT_NE(l.tags, nullptr);
    }
  }
}

TEST_F(TiffReader, StripsAreReadFromEachOffset) {
  const int32_t w = 5, h = 11;
  std::vector<uint8_t> rows = RandomBytes(3 * w * h, 5);
  // A big-endian RGB file of 11 rows with 4 rows per strip is stored as strips of 4, 4 and 3 rows.
  TiffBuilder contiguous = TiffBuilder::Image(true, w, h, {8, 8, 8}, 2, rows, 4);
  TiffBuilder scattered = contiguous;
  // scattered holds the same rows written again through SetStrips. Equal output from both files in
  // both modes shows that the strip layout does not change the pixels.
  scattered.SetStrips(rows, 3 * w, 4, 37, true);
  for (int32_t mode : {0, 1}) {
    Loaded a, b;
    LoadInto(&a, Write(contiguous, "a.tif"), mode);
    LoadInto(&b, Write(scattered, "b.tif"), mode);
    ASSERT_GT(a.result, 0);
    EXPECT_EQ(a.vec(), b.vec()) << mode;
    if (mode == 0) {
      EXPECT_EQ(a.vec(), rows);
    }
  }
  // Without RowsPerStrip the image is one strip.
  TiffBuilder single = TiffBuilder::Image(false, w, h, {8, 8, 8}, 2, rows, 0);
  Loaded l;
  LoadInto(&l, Write(single), 0);
  EXPECT_EQ(l.vec(), rows);
}

// Without BitsPerSample and SamplesPerPixel the reader uses 1 bit and 1 sample. So 13 pixels make
// 2 bytes per row, and 3 rows make 6 bytes.
TEST_F(TiffReader, MissingBitsAndSamplesTakeTiffDefaults) {
  std::vector<uint8_t> rows = RandomBytes(2 * 3, 6);
  TiffBuilder b = TiffBuilder::Image(false, 13, 3, {1}, 1, rows);
  b.Remove(258);
  b.Remove(277);
  std::string path = Write(b);
  Loaded l;
  LoadInto(&l, path, 0);
  EXPECT_EQ(l.vec(), rows);
  ImageInfo info{};
  QELTIFF_TagToImageInfo(l.tags, &info);
  EXPECT_EQ(info.bitsPerPixel, 1);
  EXPECT_EQ(info.samplesPerPixel, 1);
}

// Samples of 12, 2 and 2 bits make 16 bits per pixel, so 4 pixels make 8 bytes per row and 16
// bytes in all. Mode 0 refuses big-endian with -4 but returns the 16 bytes for little-endian. Mode
// 1 refuses both orders with -4.
TEST_F(TiffReader, BigEndianSamplesMustBeWholeBytes) {
  std::vector<uint8_t> rows = RandomBytes(8 * 2, 7);
  Loaded mm, ii, dib;
  LoadInto(&mm, Write(TiffBuilder::Image(true, 4, 2, {12, 2, 2}, 1, rows)), 0);
  EXPECT_EQ(mm.result, -4);
  EXPECT_EQ(mm.data, nullptr);
  LoadInto(&ii, Write(TiffBuilder::Image(false, 4, 2, {12, 2, 2}, 1, rows)), 0);
  EXPECT_EQ(ii.result, 16);
  LoadInto(&dib, Write(TiffBuilder::Image(false, 4, 2, {12, 2, 2}, 1, rows)), 1);
  EXPECT_EQ(dib.result, -4);
}

// A null data pointer gives -1 and no tag block. Mode 2 also gives -1, but by then the tag block
// has been handed out and must be freed by the caller.
TEST_F(TiffReader, LoadArguments) {
  std::string path = Write(TiffBuilder::Image(false, 4, 2, {8}, 1, RandomBytes(8, 8)));
  TagInfo* tags = nullptr;
  EXPECT_EQ(QELTIFF_Load(path.c_str(), &tags, nullptr, 0), -1);
  EXPECT_EQ(tags, nullptr);
  Loaded bad;
  LoadInto(&bad, path, 2);
  EXPECT_EQ(bad.result, -1);
  EXPECT_EQ(bad.data, nullptr);
  EXPECT_NE(bad.tags, nullptr);  // the caller's to release
  void* data = nullptr;
  // A null tags pointer is allowed; the result is the 4 x 2 = 8 pixel bytes. Free on null returns
  // 0.
  EXPECT_EQ(QELTIFF_Load(path.c_str(), nullptr, &data, 0), 8);
  QELTIFF_Free(data);
  EXPECT_EQ(QELTIFF_Free(nullptr), 0);
}

// Mode 1: palettes of the gray kinds and of palette files, rows bottom-up.
TEST_F(TiffReader, PackedDibOfGrayAndPaletteFiles) {
  // A 1-bit row of 10 pixels is 2 bytes, padded to 4 in the DIB. The result is a 40-byte header,
  // two 4-byte palette entries and 4 * h row bytes: 40 + 8 + 12 = 60.
  const int32_t w = 10, h = 3;
  std::vector<uint8_t> rows = RandomBytes(2 * h, 9);
  for (uint32_t photometric : {1u, 0u}) {
    Loaded l;
    LoadInto(&l, Write(TiffBuilder::Image(false, w, h, {1}, photometric, rows)), 1);
    ASSERT_EQ(l.result, 40 + 8 + 4 * h);
    // These are the standard DIB header fields: the header size at 0, the positive (bottom-up)
    // height at 8 and the bit count at 14.
    EXPECT_EQ(Le32(l.bytes()), 40u);
    EXPECT_EQ(static_cast<int32_t>(Le32(l.bytes() + 8)), h);
    EXPECT_EQ(Le16(l.bytes() + 14), 1);
    // Palette entries are B, G, R, 0. For WhiteIsZero, entry 0 is white and entry 1 is black;
    // BlackIsZero is the other way round.
    uint8_t dark = photometric == 1 ? 0 : 255;
    EXPECT_EQ(std::vector<uint8_t>(l.bytes() + 40, l.bytes() + 48),
              std::vector<uint8_t>({dark, dark, dark, 0, uint8_t(255 - dark), uint8_t(255 - dark),
                                    uint8_t(255 - dark), 0}));
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = DibRow(l, 48, h, 4, y);
      EXPECT_EQ(std::vector<uint8_t>(row, row + 4), std::vector<uint8_t>({rows[2 * y], rows[2 * y + 1], 0, 0}));
    }
  }
  // 4-bit gray: steps of 17.
  Loaded four;
  // Three 4-bit pixels make 2 bytes, padded to 4. The 16 gray entries take 64 bytes, so the result
  // is 40 + 64 + 4 = 108. Entry i is 17 * i, so entry 15 is 255 and entry 2 is 34. Byte 104 is the
  // first pixel byte.
  LoadInto(&four, Write(TiffBuilder::Image(false, 3, 1, {4}, 1, {0x1F, 0x20})), 1);
  ASSERT_EQ(four.result, 40 + 64 + 4);
  EXPECT_EQ(four.bytes()[40 + 4 * 15], 255);
  EXPECT_EQ(four.bytes()[40 + 4 * 2 + 1], 34);
  EXPECT_EQ(four.bytes()[104], 0x1F);

  // A palette file: the high bytes of the colour map.
  std::vector<uint32_t> map(3 * 256, 0);
  map[1] = 0xFF00;        // red[1]
  map[256 + 1] = 0x12AB;  // green[1]
  map[512 + 2] = 0x8001;  // blue[2]
  TiffBuilder b = TiffBuilder::Image(true, 3, 2, {8}, 3, {1, 2, 0, 2, 1, 1});
  b.Set(320, kShort, map);
  Loaded pal;
  LoadInto(&pal, Write(b), 1);
  // The result is 40 + 1024 + two rows of 3 bytes padded to 4. Rows come bottom-up, so file row 1
  // {2, 1, 1} comes before row 0 {1, 2, 0}.
  ASSERT_EQ(pal.result, 40 + 1024 + 2 * 4);
  const uint8_t* entry1 = pal.bytes() + 44;
  EXPECT_EQ(std::vector<uint8_t>(entry1, entry1 + 8), std::vector<uint8_t>({0, 0x12, 0xFF, 0, 0x80, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(pal.bytes() + 1064, pal.bytes() + 1072),
            std::vector<uint8_t>({2, 1, 1, 0, 1, 2, 0, 0}));
}

TEST_F(TiffReader, PackedDibOfDeepFiles) {
  // 16-bit gray: the high byte, in a 2-byte DIB pixel.
  for (bool big : {false, true}) {
    Loaded l;
    LoadInto(&l, Write(TiffBuilder::Image(big, 3, 1, {16}, 1, Samples16({0x1234, 0xABCD, 0x00FF}, big))), 1);
    // 16-bit gray carries a palette of 65536 entries. Each 2-byte DIB pixel holds the sample's
    // high byte and a zero, so 3 pixels make 6 bytes, padded to 8.
    const size_t header = 40 + 4 * 65536;
    ASSERT_EQ(l.result, static_cast<int32_t>(header + 8));
    EXPECT_EQ(Le16(l.bytes() + 14), 16);
    EXPECT_EQ(std::vector<uint8_t>(l.bytes() + header, l.bytes() + header + 8),
              std::vector<uint8_t>({0x12, 0, 0xAB, 0, 0x00, 0, 0, 0}));
  }
  // 24-bit RGB with the resolution numerators in the header.
  TiffBuilder rgb = TiffBuilder::Image(false, 2, 2, {8, 8, 8}, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // The resolution numerators are copied into header offsets 24 and 28 as they are, so 300 and 150
  // come back unchanged.
  rgb.Set(282, kRational, {300, 1});
  rgb.Set(283, kRational, {150, 1});
  Loaded l24;
  LoadInto(&l24, Write(rgb), 1);
  ASSERT_EQ(l24.result, 40 + 2 * 8);
  EXPECT_EQ(Le32(l24.bytes() + 24), 300u);
  EXPECT_EQ(Le32(l24.bytes() + 28), 150u);
  // The 2x2 rows of 6 bytes are padded to 8 and stored bottom-up, each pixel in B, G, R order.
  // File row 1 {7..12} comes first, as 9,8,7 and 12,11,10.
  EXPECT_EQ(std::vector<uint8_t>(l24.bytes() + 40, l24.bytes() + 56),
            std::vector<uint8_t>({9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0}));
  // CMYK: maximum - ink - K, clamped at 0.
  Loaded l32;
  // Each channel is 255 - ink - K, clamped at 0. For (0,0,0,255) all three are 0. For
  // (100,0,0,200), R = 255 - 100 - 200 < 0 gives 0 and G = B = 55, so B, G, R reads 55, 55, 0.
  LoadInto(&l32, Write(TiffBuilder::Image(false, 2, 1, {8, 8, 8, 8}, 5, {0, 0, 0, 255, 100, 0, 0, 200})), 1);
  ASSERT_EQ(l32.result, 40 + 8);
  EXPECT_EQ(std::vector<uint8_t>(l32.bytes() + 40, l32.bytes() + 46), std::vector<uint8_t>({0, 0, 0, 55, 55, 0}));
  for (bool big : {false, true}) {
    Loaded l48, l64;
    LoadInto(&l48, Write(TiffBuilder::Image(big, 1, 1, {16, 16, 16}, 2, Samples16({0x1122, 0x3344, 0x5566}, big))), 1);
    // A 1x1 pixel of 3 DIB bytes is padded to 4, giving 40 + 4 = 44. The high bytes come in B, G,
    // R order: 0x55, 0x33, 0x11.
    ASSERT_EQ(l48.result, 44);
    EXPECT_EQ(std::vector<uint8_t>(l48.bytes() + 40, l48.bytes() + 43), std::vector<uint8_t>({0x55, 0x33, 0x11}));
    // The 16-bit CMYK arithmetic happens before the high byte is taken. R = 0xFFFF - 0x1000 -
    // 0x0100 = 0xEEFF gives 0xEE, and G = 0xFFFF - 0x0100 gives 0xFE. B falls below 0 and clamps
    // to 0.
    LoadInto(&l64, Write(TiffBuilder::Image(big, 1, 1, {16, 16, 16, 16}, 5,
                                            Samples16({0x1000, 0x0000, 0xFFFF, 0x0100}, big))), 1);
    ASSERT_EQ(l64.result, 44);
    EXPECT_EQ(std::vector<uint8_t>(l64.bytes() + 40, l64.bytes() + 43), std::vector<uint8_t>({0x00, 0xFE, 0xEE}));
  }
}

// Pixels are read only as gray (WhiteIsZero, BlackIsZero), palette, RGB and
// CMYK. Any other photometric interpretation, and a file without the entry
// (TIFF gives it no default), is refused with -4 by every road, whatever the
// depth, rather than read as one of those with wrong colours; the tags stay
// readable, a missing entry reading as 0 there, and the file still counts as
// TIFF.
TEST_F(TiffReader, OnlyGrayPaletteRgbAndCmykPixelsAreLoaded) {
  // kNoEntry never reaches the file: it marks the cases whose entry 262 is removed instead of
  // written.
  constexpr uint32_t kNoEntry = 0xFFFFFFFFu;  // the file has no PhotometricInterpretation
  struct Case {
    const char* name;
    std::vector<uint32_t> bits;
    uint32_t photometric;
    bool loads;
  };
  const Case cases[] = {
      {"WhiteIsZero 1", {1}, 0, true},
      {"WhiteIsZero 8", {8}, 0, true},
      {"BlackIsZero 4", {4}, 1, true},
      {"BlackIsZero 16", {16}, 1, true},
      {"RGB 24", {8, 8, 8}, 2, true},
      {"RGB 48", {16, 16, 16}, 2, true},
      {"palette 8", {8}, 3, true},
      {"CMYK 32", {8, 8, 8, 8}, 5, true},
      {"CMYK 64", {16, 16, 16, 16}, 5, true},
      {"transparency mask 1", {1}, 4, false},
      {"transparency mask 8", {8}, 4, false},
      {"YCbCr 24", {8, 8, 8}, 6, false},
      {"YCbCr 48", {16, 16, 16}, 6, false},
      {"YCbCr, one 8-bit sample", {8}, 6, false},
      {"YCbCr, one 1-bit sample", {1}, 6, false},
      {"unassigned 7", {8, 8, 8}, 7, false},
      {"CIELab 24", {8, 8, 8}, 8, false},
      {"CIELab 48", {16, 16, 16}, 8, false},
      {"CIELab with an extra sample 32", {8, 8, 8, 8}, 8, false},
      {"ICCLab 24", {8, 8, 8}, 9, false},
      {"ITULab 24", {8, 8, 8}, 10, false},
      {"colour filter array 8", {8}, 32803, false},
      {"LogL 16", {16}, 32844, false},
      {"LogLuv 24", {8, 8, 8}, 32845, false},
      {"LogLuv 48", {16, 16, 16}, 32845, false},
      {"65535, 8 bits", {8}, 65535, false},
      {"no entry, 1 bit", {1}, kNoEntry, false},
      {"no entry, 8 bits", {8}, kNoEntry, false},
      {"no entry, 16 bits", {16}, kNoEntry, false},
      {"no entry, 24 bits", {8, 8, 8}, kNoEntry, false},
      {"no entry, 64 bits", {16, 16, 16, 16}, kNoEntry, false},
  };
  const int32_t w = 5, h = 3;
  for (const Case& c : cases) {
    const uint32_t total = PixelBits(c.bits);
    const int32_t rowBytes = static_cast<int32_t>(PackedRowBytes(c.bits, w));
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (big ? " MM" : " II"));
      TiffBuilder b = TiffBuilder::Image(big, w, h, c.bits, c.photometric, RandomBytes(rowBytes * h, total), 2);
      // A palette case gets a ColorMap of 3 << total values, 768 for 8 bits, so that the map
      // covers every pixel.
      if (c.photometric == 3) b.Set(320, kShort, std::vector<uint32_t>(3u << total, 0x8000));
      if (c.photometric == kNoEntry) b.Remove(262);
      const std::string path = Write(b);
      const LoadRoads roads = LoadEveryRoad(path);
      if (c.loads) {
        // A loadable file gives the packed rows on the raw road, more than a bare 40-byte header
        // on the DIB road, and 0 from the row-by-row road.
        EXPECT_EQ(roads.raw, rowBytes * h);
        EXPECT_GT(roads.dib, 40);
        EXPECT_EQ(roads.rows, 0);
      } else {
        EXPECT_EQ(std::vector<int32_t>({roads.raw, roads.dib, roads.rows}), std::vector<int32_t>({-4, -4, -4}));
        EXPECT_FALSE(roads.pixelsOnFailure);
      }
      EXPECT_TRUE(roads.tagsOnEveryRoad);
      TagInfo* tags = nullptr;
      ASSERT_EQ(QELTIFF_GetTagInfo(path.c_str(), &tags), 0);
      ImageInfo info{};
      EXPECT_GT(QELTIFF_TagToImageInfo(tags, &info), 0);
      // In the image record a missing PhotometricInterpretation reads as 0, and IsTiffFile still
      // reports Compression 1 and the byte order.
      EXPECT_EQ(info.photometric, c.photometric == kNoEntry ? 0 : static_cast<int32_t>(c.photometric));
      EXPECT_EQ(std::vector<int32_t>({info.width, info.height}), std::vector<int32_t>({w, h}));
      QELTIFF_Free(tags);
      EXPECT_EQ(static_cast<uint32_t>(QELTIFF_IsTiffFile(path.c_str())), big ? 0x00014D4Du : 0x00014949u);
    }
  }
}

// Nothing of one file carries over into the next.
TEST_F(TiffReader, EveryParseStartsAfresh) {
  Loaded big;
  // A successful 64x64 parse comes first, so any width or strip state left behind would let the
  // next file through. That file lacks ImageWidth and StripOffsets and must still fail with -2.
  LoadInto(&big, Write(TiffBuilder::Image(false, 64, 64, {8}, 1, RandomBytes(64 * 64, 11)), "big.tif"), 0);
  ASSERT_EQ(big.result, 64 * 64);
  TiffBuilder b = TiffBuilder::Image(false, 4, 2, {8}, 1, RandomBytes(8, 12));
  b.Remove(256);
  b.Remove(273);
  Loaded l;
  LoadInto(&l, Write(b), 0);
  EXPECT_EQ(l.result, -2);
}

namespace {

// What QELTIFF_LoadRows hands to its sink, checked to come as consecutive
// whole rows from the top.
struct Collected {
  std::vector<uint8_t> bytes;
  // The first row the next call must start at; after a complete read it equals the image height.
  int32_t nextRow = 0;
  // It stays -1 until the first call, so the first call's row size is not compared with anything.
  int64_t rowBytes = -1;
  int calls = 0;
  int stopAt = 0;  // the call that answers "stop" (0: none)
  bool inOrder = true;
};

// This is the sink for LoadRows. It clears inOrder on any call that does not start at nextRow, has
// a count of zero or less, or changes the row size. It appends count * rowBytes bytes and answers
// 1 only on call number stopAt; because calls start at 1, stopAt 0 never stops.
int32_t Collect(void* context, int32_t first, int32_t count, const void* rows, int64_t rowBytes) {
  auto& c = *static_cast<Collected*>(context);
  ++c.calls;
  if (first != c.nextRow || count <= 0 || (c.rowBytes >= 0 && rowBytes != c.rowBytes)) c.inOrder = false;
  c.nextRow = first + count;
  c.rowBytes = rowBytes;
  const auto* p = static_cast<const uint8_t*>(rows);
  c.bytes.insert(c.bytes.end(), p, p + count * rowBytes);
  return c.calls == c.stopAt ? 1 : 0;
}

}  // namespace

// The rows in pieces are mode 0's block, byte for byte, and its failures
// are mode 0's codes.
TEST_F(TiffReader, RowsInPiecesAreTheRawRowsOfMode0) {
  struct Case {
    const char* name;
    int32_t width, height;
    std::vector<uint32_t> bits;
    uint32_t photometric, rowsPerStrip;
    bool big;
    size_t cut;  // bytes cut from the end of the file
  };
  const Case cases[] = {
      {"gray 8, strips of 3", 37, 11, {8}, 1, 3, false, 0},
      {"gray 16 MM", 37, 11, {16}, 1, 4, true, 0},
      {"RGB 24, one strip", 37, 11, {8, 8, 8}, 2, 0, false, 0},
      {"RGB 48 MM", 19, 9, {16, 16, 16}, 2, 2, true, 0},
      {"CMYK 64 MM", 19, 9, {16, 16, 16, 16}, 5, 5, true, 0},
      {"1 bit", 61, 7, {1}, 0, 2, false, 0},
      {"rows wider than a piece", 300000, 3, {8}, 1, 2, false, 0},
      {"many rows to a piece", 3, 5000, {8, 8, 8}, 2, 8, false, 0},
      {"truncated", 37, 11, {8, 8, 8}, 2, 3, false, 5},
      {"truncated MM 16", 37, 11, {16}, 1, 3, true, 5},
      {"MM samples not whole bytes", 4, 2, {12, 2, 2}, 1, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t total = PixelBits(c.bits);
    const size_t rowBytes = PackedRowBytes(c.bits, c.width);
    std::vector<uint8_t> file = TiffBuilder::Image(c.big, c.width, c.height, c.bits, c.photometric,
                                                   RandomBytes(rowBytes * c.height, total), c.rowsPerStrip)
                                    .Build();
    // Cutting bytes from the end after the build leaves the last strip short of its rows.
    file.resize(file.size() - c.cut);
    const std::string path = dir_.file("in.tif");
    mvtest::WriteBytes(path, file);
    Loaded whole;
    LoadInto(&whole, path, 0);
    Collected pieces;
    TagInfo* tags = nullptr;
    const int32_t rc = QELTIFF_LoadRows(path.c_str(), &tags, Collect, &pieces);
    // When mode 0 succeeds, the pieces joined must equal its bytes, cover every row and report the
    // packed row size. Otherwise LoadRows must return mode 0's negative code.
    if (whole.result > 0) {
      EXPECT_EQ(rc, 0);
      EXPECT_TRUE(pieces.inOrder);
      EXPECT_EQ(pieces.nextRow, c.height);
      EXPECT_EQ(pieces.rowBytes, static_cast<int64_t>(rowBytes));
      EXPECT_EQ(pieces.bytes, whole.vec());
      ASSERT_NE(tags, nullptr);
      EXPECT_EQ(QELTIFF_TagToImageInfo(tags, nullptr), QELTIFF_TagToImageInfo(whole.tags, nullptr));
    } else {
      EXPECT_EQ(rc, whole.result);
    }
    // Free is called even when tags stayed null, since Free on null returns 0.
    QELTIFF_Free(tags);
  }
}

TEST_F(TiffReader, RowsInPiecesArguments) {
  const int32_t w = 100, h = 5000;
  std::string path = Write(TiffBuilder::Image(false, w, h, {8, 8, 8}, 2, RandomBytes(3 * w * h, 9), 8));
  // A null sink is refused with -1. A missing file gives -2 even when tags and context are null.
  EXPECT_EQ(QELTIFF_LoadRows(path.c_str(), nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(QELTIFF_LoadRows(dir_.file("missing.tif").c_str(), nullptr, Collect, nullptr), -2);
  // A sink that answers "stop" ends the reading there.
  Collected stopped;
  // With 5000 rows in strips of 8, the second call answers stop. LoadRows then returns -6 after
  // exactly two calls, before the last row.
  stopped.stopAt = 2;
  EXPECT_EQ(QELTIFF_LoadRows(path.c_str(), nullptr, Collect, &stopped), -6);
  EXPECT_EQ(stopped.calls, 2);
  EXPECT_LT(stopped.nextRow, h);
}
