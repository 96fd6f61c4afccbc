// Writing: the files byte for byte, the tag blocks of image records, the DIB
// checks, and saves that fail without touching the file already there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "reference_tools.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"

using namespace tifftest;

namespace {

// Builds a DIB palette of `entries` gray levels, each stored blue, green, red, then a zero
// reserved byte. The step 255 / (entries - 1) gives level i for entry i when there are 256
// entries, and steps of 17 for 16 entries. At least two entries are needed, because the step
// divides by entries - 1.
std::vector<uint8_t> GrayPalette(uint32_t entries) {
  std::vector<uint8_t> p;
  for (uint32_t i = 0; i < entries; ++i) {
    uint8_t g = static_cast<uint8_t>(i * (255 / (entries - 1)));
    p.insert(p.end(), {g, g, g, 0});
  }
  return p;
}

// A tag block for raw rows of this image record.
struct Tags {
  // Owned block from QELTIFF_ImageInfoToTag, freed by the destructor. It stays null if that call
  // failed, and QELTIFF_Free ignores null.
  TagInfo* block = nullptr;
  explicit Tags(int32_t w, int32_t h, uint16_t samples, uint16_t bits) {
    // The record's photometric of 0 plays no part, because QELTIFF_ImageInfoToTag picks
    // photometric from bitsPerPixel alone.
    ImageInfo info{w, h, samples, bits, 0};
    EXPECT_EQ(QELTIFF_ImageInfoToTag(&info, &block), 0);
  }
  ~Tags() { QELTIFF_Free(block); }
};

// Each test writes into its own temporary directory, and Path names a file there, out.tif by
// default.
class TiffWriter : public ::testing::Test {
 protected:
  std::string Path(const std::string& name = "out.tif") { return dir_.file(name); }
  mvtest::TempDir dir_;
};

// Reads entry `tag` of the written file's IFD.
Entry FileEntry(const std::vector<uint8_t>& file, uint16_t tag) {
  // Bytes 4 to 7 hold the IFD offset, read little-endian because the writer only produces
  // little-endian files. Each 12-byte entry is tag, type, count, value. A tag that is not present
  // gives an all-zero Entry, so tests check absence with tag == 0.
  const uint32_t ifd = Le32(&file[4]);
  const uint16_t n = Le16(&file[ifd]);
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t* p = &file[ifd + 2 + 12 * i];
    if (Le16(p) == tag) return {tag, Le16(p + 2), Le32(p + 4), Le32(p + 8)};
  }
  return {0, 0, 0, 0};
}

}  // namespace

// Expected layout: the 8-byte header, the resolutions 600/1 at 8 and 16, the three BitsPerSample
// values at 24, one-element strip offset and count arrays at 30, pixels at 38, and the IFD at 38 +
// 18 = 56.
TEST_F(TiffWriter, RgbDibGoldenFile) {
  // Top row first, as the DIB holds them: blue, green, red.
  std::vector<uint8_t> bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  std::vector<uint8_t> dib = MakeDib(3, 2, 24, {}, bgr);
  ASSERT_EQ(QELTIFF_Save(Path().c_str(), nullptr, dib.data(), 1), 0);
  LeBytes f;
  f.bytes({'I', 'I'}).u16(42).u32(56).u32(600).u32(1).u32(600).u32(1).u16(8).u16(8).u16(8);
  f.u32(38).u32(18);
  // Each pixel's blue, green, red becomes red, green, blue, and rows are written top row first
  // with no padding: 3 pixels × 3 bytes = 9 bytes a row.
  f.bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17});
  // Entries with one value hold it inline. BitsPerSample (count 3) and the two resolutions point
  // at 24, 8 and 16. The strip entries hold 38 and 18 inline even though the arrays at 30 repeat
  // those values.
  f.u16(14)
      .entry(254, 4, 1, 0)
      .entry(256, 3, 1, 3)
      .entry(257, 3, 1, 2)
      .entry(258, 3, 3, 24)
      .entry(259, 3, 1, 1)
      .entry(262, 3, 1, 2)
      .entry(273, 4, 1, 38)
      .entry(277, 3, 1, 3)
      .entry(278, 4, 1, 8)
      .entry(279, 4, 1, 18)
      .entry(282, 5, 1, 8)
      .entry(283, 5, 1, 16)
      .entry(284, 3, 1, 1)
      .entry(296, 3, 1, 2)
      .u32(0);
  EXPECT_EQ(mvtest::ReadBytes(Path()), f.b);
}

// An 8-bit DIB is written as a palette image (photometric 3) even though its palette is gray.
TEST_F(TiffWriter, GrayPaletteDibGoldenFile) {
  std::vector<uint8_t> dib = MakeDib(3, 2, 8, GrayPalette(256), {0, 1, 2, 253, 254, 255});
  ASSERT_EQ(QELTIFF_Save(Path().c_str(), nullptr, dib.data(), 1), 0);
  LeBytes f;
  f.bytes({'I', 'I'}).u16(42).u32(1574).u32(600).u32(1).u32(600).u32(1);
  for (int channel = 0; channel < 3; ++channel) {
    // Each DIB palette byte becomes the high byte of a 16-bit ColorMap value, red plane first,
    // then green, then blue. Here entry i is i in every plane, so each value is i * 256.
    for (uint32_t i = 0; i < 256; ++i) f.u16(i * 256);
  }
  // The ColorMap fills 24 up to 24 + 1536 = 1560 and the strip arrays take 1560 to 1567. The 6
  // pixel bytes then put the IFD at 1574. Pixels stay as palette indices, top row first.
  f.u32(1568).u32(6).bytes({0, 1, 2, 253, 254, 255});
  f.u16(15)
      .entry(254, 4, 1, 0)
      .entry(256, 3, 1, 3)
      .entry(257, 3, 1, 2)
      .entry(258, 3, 1, 8)
      .entry(259, 3, 1, 1)
      .entry(262, 3, 1, 3)
      .entry(273, 4, 1, 1568)
      .entry(277, 3, 1, 1)
      .entry(278, 4, 1, 8)
      .entry(279, 4, 1, 6)
      .entry(282, 5, 1, 8)
      .entry(283, 5, 1, 16)
      .entry(284, 3, 1, 1)
      .entry(296, 3, 1, 2)
      .entry(320, 3, 768, 24)
      .u32(0);
  EXPECT_EQ(mvtest::ReadBytes(Path()), f.b);
}

// A 5-pixel row of 16-bit gray is 10 bytes, so a full 8-row strip is 80 bytes and the last strip
// holds whatever is left: 17 rows give 80, 80, 10.
TEST_F(TiffWriter, StripsOfEightRows) {
  struct Case {
    int32_t height;
    std::vector<uint32_t> counts;
  } cases[] = {{16, {80, 80}}, {17, {80, 80, 10}}, {8, {80}}, {3, {30}}};
  for (const Case& c : cases) {
    Tags tags(5, c.height, 1, 16);
    std::vector<uint8_t> rows = RandomBytes(10 * static_cast<size_t>(c.height), 30);
    ASSERT_EQ(QELTIFF_Save(Path().c_str(), tags.block, rows.data(), 0), 0);
    std::vector<uint8_t> file = mvtest::ReadBytes(Path());
    const uint32_t strips = static_cast<uint32_t>(c.counts.size());
    // s is where the offset array starts, right after the resolutions, because a one-sample
    // BitsPerSample is stored inline. The counts follow the offsets, and pixels start at d. For 17
    // rows there are 3 strips, so d = 24 + 24 = 48.
    const uint32_t s = 24, d = s + 8 * strips;
    for (uint32_t i = 0; i < strips; ++i) {
      EXPECT_EQ(Le32(&file[s + 4 * i]), d + 80 * i) << c.height;
      EXPECT_EQ(Le32(&file[s + 4 * (strips + i)]), c.counts[i]) << c.height;
    }
    Entry offsets = FileEntry(file, 273), counts = FileEntry(file, 279);
    EXPECT_EQ(offsets.count, strips);
    // A one-strip file holds the offset and count inline in the entries. With more strips, the
    // entries point at the arrays at s and s + 4 * strips.
    EXPECT_EQ(offsets.value, strips == 1 ? d : s);
    EXPECT_EQ(counts.value, strips == 1 ? c.counts[0] : s + 4 * strips);
    EXPECT_EQ(FileEntry(file, 278).value, 8u);
    // The IFD follows the pixels, for example 48 + 170 = 218 for 17 rows.
    EXPECT_EQ(Le32(&file[4]), d + rows.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + d, file.begin() + d + static_cast<long>(rows.size())), rows);
  }
}

// samplesPerPixel 7 and photometric 99 show that the block copies the first as given and derives
// photometric from bitsPerPixel alone.
TEST_F(TiffWriter, ImageInfoToTagBlocks) {
  struct Case {
    uint16_t bits;
    uint32_t count, photometric, perSample;
  } cases[] = {{1, 1, 1, 1},   {4, 1, 1, 4},   {8, 1, 1, 8},   {16, 1, 1, 16},
               {24, 3, 2, 8},  {48, 3, 2, 16}, {32, 4, 5, 8},  {64, 4, 5, 16}};
  for (const Case& c : cases) {
    ImageInfo info{300, 200, 7, c.bits, 99};
    TagInfo* block = nullptr;
    ASSERT_EQ(QELTIFF_ImageInfoToTag(&info, &block), 0);
    LeBytes expect;
    expect.u16(5).entry(256, 3, 1, 300).entry(257, 3, 1, 200).entry(277, 3, 1, 7);
    // A single BitsPerSample value sits inline. With several samples the entry's value is 0, and
    // the per-sample values follow the five entries at byte 62, with unused slots left zero.
    expect.entry(258, 3, c.count, c.count == 1 ? c.bits : 0).entry(262, 3, 1, c.photometric);
    for (uint32_t i = 0; i < 4; ++i) expect.u16(c.count > 1 && i < c.count ? c.perSample : 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(block);
    // 70 bytes: the 2-byte count, 5 × 12 bytes of entries, and four 2-byte per-sample slots.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 70), expect.b) << c.bits;
    ImageInfo back{};
    // The reported size counts only the per-sample values actually used: 62 for one sample, and 62
    // + 6 = 68 for three.
    EXPECT_EQ(QELTIFF_TagToImageInfo(block, &back), static_cast<int32_t>(62 + (c.count > 1 ? 2 * c.count : 0)));
    // A single BitsPerSample value counts for each of the 7 samples the record named.
    EXPECT_EQ(back.bitsPerPixel, c.count == 1 ? 7 * c.bits : c.bits);
    EXPECT_EQ(back.samplesPerPixel, 7);
    EXPECT_EQ(back.photometric, static_cast<int32_t>(c.photometric));
    QELTIFF_Free(block);
  }
  ImageInfo twelve{3, 2, 1, 12, 1};
  // block starts non-null so the next check shows that a refused bit depth still clears the
  // output.
  TagInfo* block = reinterpret_cast<TagInfo*>(&twelve);
  EXPECT_EQ(QELTIFF_ImageInfoToTag(&twelve, &block), -1);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(QELTIFF_ImageInfoToTag(nullptr, &block), -1);
  EXPECT_EQ(QELTIFF_ImageInfoToTag(&twelve, nullptr), -1);
}

// 48-bit RGB needs three per-sample values of 16, which are stored at 24, after the resolutions at
// 8 and 16.
TEST_F(TiffWriter, FortyEightBitRawRows) {
  Tags tags(3, 2, 3, 48);
  std::vector<uint8_t> rows = RandomBytes(36, 31);
  ASSERT_EQ(QELTIFF_Save(Path().c_str(), tags.block, rows.data(), 0), 0);
  std::vector<uint8_t> file = mvtest::ReadBytes(Path());
  EXPECT_EQ(FileEntry(file, 277).value, 3u);
  EXPECT_EQ(FileEntry(file, 258).count, 3u);
  EXPECT_EQ(FileEntry(file, 262).value, 2u);
  EXPECT_EQ(std::vector<uint16_t>({Le16(&file[24]), Le16(&file[26]), Le16(&file[28])}),
            std::vector<uint16_t>({16, 16, 16}));
  Loaded l;
  LoadInto(&l, Path(), 0);
  EXPECT_EQ(l.vec(), rows);
}

// Everything the writer takes comes back unchanged through the reader.
TEST_F(TiffWriter, RoundTripsThroughTheReader) {
  // Odd sizes make rows end mid-byte at 1 and 4 bits; for example, 13 one-bit pixels need 2 bytes
  // a row.
  const int32_t w = 13, h = 11;
  for (uint16_t bits : {1, 4, 8, 16, 24, 32, 48, 64}) {
    // 24 and 48 bits get 3 samples, 32 and 64 bits get 4, and the rest get 1. These match the
    // sample counts QELTIFF_ImageInfoToTag chooses.
    Tags tags(w, h, bits == 24 || bits == 48 ? 3 : bits == 32 || bits == 64 ? 4 : 1, bits);
    std::vector<uint8_t> rows = RandomBytes((size_t{bits} * w + 7) / 8 * h, bits);
    ASSERT_EQ(QELTIFF_Save(Path().c_str(), tags.block, rows.data(), 0), 0) << bits;
    Loaded l;
    LoadInto(&l, Path(), 0);
    EXPECT_EQ(l.vec(), rows) << bits;
  }
  for (uint16_t bits : {1, 4, 8, 24}) {
    const size_t rowBytes = (size_t{bits} * w + 7) / 8;
    // 4 << bits bytes gives one 4-byte entry per index: 2, 16 or 256 entries. 24 bits has no
    // palette.
    std::vector<uint8_t> palette = bits == 24 ? std::vector<uint8_t>{} : RandomBytes(4u << bits, bits);
    // The reserved byte is zeroed because a TIFF colour map has no place for it, and the reader's
    // calloc'd palette leaves it 0.
    for (size_t i = 3; i < palette.size(); i += 4) palette[i] = 0;
    std::vector<uint8_t> rows = RandomBytes(rowBytes * h, bits + 1);
    std::vector<uint8_t> dib = MakeDib(w, h, bits, palette, rows);
    ASSERT_EQ(QELTIFF_Save(Path().c_str(), nullptr, dib.data(), 1), 0) << bits;
    Loaded l;
    LoadInto(&l, Path(), 1);
    // Reading back yields a DIB of exactly the written size, with the same header, palette and
    // padded rows.
    ASSERT_EQ(l.result, static_cast<int32_t>(dib.size())) << bits;
    // Padding past rowBytes is not compared. For example, at 4 bits and 13 pixels, rowBytes is 7
    // and stride is (52 + 31) / 32 * 4 = 8.
    const size_t header = 40 + palette.size(), stride = (size_t{bits} * w + 31) / 32 * 4;
    EXPECT_EQ(std::vector<uint8_t>(l.bytes() + 40, l.bytes() + header), palette);
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
      EXPECT_EQ(0, std::memcmp(l.bytes() + header + y * stride, dib.data() + header + y * stride, rowBytes)) << bits;
    }
  }
}

TEST_F(TiffWriter, RefusedBeforeAnyFileIsCreated) {
  std::vector<uint8_t> rows(64 * 1024, 0);
  {  // photometric 0
    Tags tags(4, 2, 1, 8);
    // Entry 4 of the block is Photometric, after width, length, samples and bits. Bytes 8 to 11 of
    // an entry hold its value.
    uint8_t* entry = reinterpret_cast<uint8_t*>(tags.block) + 2 + 12 * 4;
    const uint32_t zero = 0;
    std::memcpy(entry + 8, &zero, 4);
    EXPECT_EQ(QELTIFF_Save(Path().c_str(), tags.block, rows.data(), 0), -4);
  }
  {  // beyond what SHORT width and height hold
    // 65536 no longer fits a SHORT, and a width of 0 is refused too.
    Tags wide(65536, 1, 1, 8), tall(1, 65536, 1, 8), zero(0, 1, 1, 8);
    EXPECT_EQ(QELTIFF_Save(Path().c_str(), wide.block, rows.data(), 0), -4);
    EXPECT_EQ(QELTIFF_Save(Path().c_str(), tall.block, rows.data(), 0), -4);
    EXPECT_EQ(QELTIFF_Save(Path().c_str(), zero.block, rows.data(), 0), -4);
  }
  for (uint16_t bits : {16, 32}) {  // DIBs the writer does not take
    // 2 × 2 pixels of bits / 8 bytes each makes bits / 2 pixel bytes.
    std::vector<uint8_t> dib = MakeDib(2, 2, bits, {}, std::vector<uint8_t>(bits / 2, 0));
    EXPECT_EQ(QELTIFF_Save(Path().c_str(), nullptr, dib.data(), 1), -4) << bits;
  }
  Tags tags(4, 2, 1, 8);
  // Null data, null tags in raw mode, and a mode other than 0 or 1 each give -1.
  EXPECT_EQ(QELTIFF_Save(Path().c_str(), tags.block, nullptr, 0), -1);
  EXPECT_EQ(QELTIFF_Save(Path().c_str(), nullptr, rows.data(), 0), -1);
  EXPECT_EQ(QELTIFF_Save(Path().c_str(), tags.block, rows.data(), 2), -1);
  // None of these refusals leaves a file or a temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(Path()));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
  // A path inside a directory that does not exist gives -2.
  EXPECT_EQ(QELTIFF_Save(dir_.file("no/such/dir.tif").c_str(), tags.block, rows.data(), 0), -2);
}

// The header must describe the block the writer reads rows from.
TEST_F(TiffWriter, DibHeaderIsChecked) {
  // Each case overwrites one header field of an otherwise valid 8-bit DIB: offset 0 is biSize, 4
  // width, 8 height, 12 planes (2 bytes), 16 compression, and 32 biClrUsed.
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    size_t width;
  } cases[] = {{"core header", 0, 12, 4},       {"V5 header", 0, 124, 4},   {"top-down", 8, 0xFFFFFFFE, 4},
               {"no rows", 8, 0, 4},            {"no width", 4, 0, 4},      {"two planes", 12, 2, 2},
               {"RLE", 16, 1, 4},               {"short palette", 32, 2, 4}, {"long palette", 32, 257, 4}};
  for (const Case& c : cases) {
    std::vector<uint8_t> dib = MakeDib(2, 2, 8, GrayPalette(256), {1, 2, 3, 4});
    LeBytes v;
    // width decides how many bytes get written, since planes is a 16-bit field.
    if (c.width == 4) v.u32(c.value);
    else v.u16(c.value);
    std::copy(v.b.begin(), v.b.end(), dib.begin() + static_cast<long>(c.offset));
    ImageInfo info{};
    EXPECT_EQ(QELTIFF_DIBToImageInfo(dib.data(), &info), -1) << c.name;
    // QELTIFF_Save refuses the same headers with -1 before creating any file.
    EXPECT_EQ(QELTIFF_Save(Path().c_str(), nullptr, dib.data(), 1), -1) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(Path()));
  std::vector<uint8_t> dib = MakeDib(2, 2, 8, GrayPalette(256), {1, 2, 3, 4});
  dib[32] = 0;  // biClrUsed 256 names the full palette
  dib[33] = 1;
  ImageInfo info{};
  EXPECT_EQ(QELTIFF_DIBToImageInfo(dib.data(), &info), 0);
  EXPECT_EQ(info.width, 2);
  EXPECT_EQ(info.bitsPerPixel, 8);
  // samplesPerPixel is taken from biPlanes rather than from the bit count.
  EXPECT_EQ(info.samplesPerPixel, 1);
  EXPECT_EQ(info.photometric, -1);
  EXPECT_EQ(QELTIFF_Save(Path().c_str(), nullptr, dib.data(), 1), 0);
}

// A colour map left from a DIB is not written into the next file.
TEST_F(TiffWriter, NoColourMapOutlivesASave) {
  std::vector<uint8_t> dib = MakeDib(2, 2, 8, GrayPalette(256), {1, 2, 3, 4});
  ImageInfo info{};
  // The second call replaces the colour map that the first one left in the library's state.
  ASSERT_EQ(QELTIFF_DIBToImageInfo(dib.data(), &info), 0);
  ASSERT_EQ(QELTIFF_DIBToImageInfo(dib.data(), &info), 0);
  Tags tags(2, 2, 1, 8);
  std::vector<uint8_t> rows = {1, 2, 3, 4};
  // A raw 8-bit save after that still writes BlackIsZero with no ColorMap entry.
  ASSERT_EQ(QELTIFF_Save(Path().c_str(), tags.block, rows.data(), 0), 0);
  std::vector<uint8_t> file = mvtest::ReadBytes(Path());
  EXPECT_EQ(FileEntry(file, 262).value, 1u);
  EXPECT_EQ(FileEntry(file, 320).tag, 0);
  // A DIB save in between writes its own colour map, and the raw save that follows must not
  // inherit it.
  ASSERT_EQ(QELTIFF_Save(Path().c_str(), nullptr, dib.data(), 1), 0);
  ASSERT_EQ(QELTIFF_Save(Path().c_str(), tags.block, rows.data(), 0), 0);
  EXPECT_EQ(FileEntry(mvtest::ReadBytes(Path()), 320).tag, 0);
}

// A tag block from a palette file saves with its colour map; one whose map
// does not cover the pixels is refused.
TEST_F(TiffWriter, TagBlockFromAPaletteFile) {
  // 48 values cover 16 entries for each of three planes; the largest, 47000, fits in 16 bits.
  std::vector<uint32_t> map(3 * 16);
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint32_t>(i * 1000);
  // A 3 × 2 image at 4 bits: 12-bit rows take 2 bytes each, so 4 bytes in all, which Load reports.
  TiffBuilder b = TiffBuilder::Image(false, 3, 2, {4}, 3, {0x12, 0x30, 0x45, 0x60});
  b.Set(320, kShort, map);
  b.Write(Path("in.tif"));
  Loaded l;
  LoadInto(&l, Path("in.tif"), 0);
  ASSERT_EQ(l.result, 4);
  // The loaded tag block and raw rows go straight back to the writer.
  ASSERT_EQ(QELTIFF_Save(Path().c_str(), l.tags, l.data, 0), 0);
  std::vector<uint8_t> file = mvtest::ReadBytes(Path());
  EXPECT_EQ(FileEntry(file, 262).value, 3u);
  EXPECT_EQ(FileEntry(file, 320).count, 48u);
  // With one sample, BitsPerSample is inline, so the ColorMap starts at 24, right after the
  // resolutions.
  for (size_t i = 0; i < map.size(); ++i) EXPECT_EQ(Le16(&file[24 + 2 * i]), map[i]);
  Loaded back;
  LoadInto(&back, Path(), 0);
  EXPECT_EQ(back.vec(), l.vec());

  // The same block claiming 8 bits: 16 entries cannot cover 256 values.
  uint8_t* bits = reinterpret_cast<uint8_t*>(l.tags) + 2 + 12 * 2;
  // Confirms that entry 2 is BitsPerSample before its value at bytes 8 to 11 is patched.
  ASSERT_EQ(BlockEntry(l.tags, 2).tag, 258);
  const uint32_t eight = 8;
  std::memcpy(bits + 8, &eight, 4);
  // The save gives -4 and creates no file, because the map is checked against the bit depth first.
  EXPECT_EQ(QELTIFF_Save(Path("other.tif").c_str(), l.tags, l.data, 0), -4);
  EXPECT_FALSE(std::filesystem::exists(Path("other.tif")));
}

// A save that fails part-way leaves the earlier file as it was and no
// temporary file behind. The file-size limit makes the writes fail.
TEST_F(TiffWriter, FailedSaveKeepsTheExistingFile) {
  const std::vector<uint8_t> before = {'o', 'l', 'd'};
  for (rlim_t limit : {rlim_t{16}, rlim_t{4096}}) {
    mvtest::WriteBytes(Path(), before);
    // The limit is set in a child process so the parent's own writes, including gtest's, are not
    // capped.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
      // process, so the save can report it.
      signal(SIGXFSZ, SIG_IGN);
      rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);
      Tags tags(300, 100, 3, 24);
      std::vector<uint8_t> rows(900 * 100, 7);
      // The negated result becomes the exit status. _exit skips the child's destructors, so the
      // parent's temporary directory stays in place.
      _exit(-QELTIFF_Save(Path().c_str(), tags.block, rows.data(), 0));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // A 16-byte limit ends with -2 and a 4096-byte limit with -5; the 90,000 pixel bytes exceed
    // both.
    EXPECT_EQ(WEXITSTATUS(status), limit == 16 ? 2 : 5);
    EXPECT_EQ(mvtest::ReadBytes(Path()), before);
    size_t files = 0;
    // Only out.tif may remain, which shows no temporary file is left.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++files;
    EXPECT_EQ(files, 1u);
  }
}
