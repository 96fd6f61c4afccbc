// Files whose numbers cannot be trusted: each is refused with a negative code,
// in both byte orders, and nothing is read or allocated beyond what the file
// holds (the sanitizers watch).
#include <gtest/gtest.h>

#include <functional>

#include "damaged_files.h"
#include "reference_tools.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"

using namespace tifftest;

namespace tifftest {
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
}  // namespace tifftest

namespace {

constexpr int32_t kH = 4;  // rows of the base file

// Points the single strip at the last bytes of the file, short of its rows.
void TruncateStrip(TiffBuilder& b) {
  b.Remove(278);
  PointNearEnd(b, 273, kLong, 1, 3);
}

int32_t IgnoreRows(void*, int32_t, int32_t, const void*, int64_t) { return 0; }

const Damage kCases[] = {
    {"RowsPerStripZero", [](TiffBuilder& b) { b.Set(278, kLong, {0}); }},
    {"NoImageWidth", [](TiffBuilder& b) { b.Remove(256); }},
    {"NoImageLength", [](TiffBuilder& b) { b.Remove(257); }},
    {"NoStripOffsets", [](TiffBuilder& b) { b.Remove(273); }},
    {"Tiled",
     [](TiffBuilder& b) {
       b.Remove(273), b.Remove(278), b.Remove(279);
       b.Set(322, kShort, {16}), b.Set(323, kShort, {16}), b.Set(324, kLong, {8}), b.Set(325, kLong, {256});
     }},
    {"WidthZero", [](TiffBuilder& b) { b.Set(256, kLong, {0}); }},
    {"HeightZero", [](TiffBuilder& b) { b.Set(257, kLong, {0}); }},
    {"WidthNegative", [](TiffBuilder& b) { b.Set(256, kLong, {0x80000000u}); }},
    {"WidthHuge", [](TiffBuilder& b) { b.Set(256, kLong, {0x7FFFFFFFu}); }},
    {"HeightHuge", [](TiffBuilder& b) { b.Set(257, kLong, {0x7FFFFFFFu}); }},
    {"BothHugeOneStrip",
     [](TiffBuilder& b) {
       b.Set(256, kLong, {0x7FFFFFFFu}), b.Set(257, kLong, {0x7FFFFFFFu}), b.Remove(278);
       b.Set(258, kShort, {16, 16, 16, 16}), b.Set(277, kShort, {4}), b.Set(262, kShort, {5}), b.Remove(320);
     }},
    {"StripOutsideFile", [](TiffBuilder& b) { b.Remove(278), b.SetRaw(273, kLong, 1, 0xFFFFFF00u); }},
    {"StripRunsPastEnd", TruncateStrip},
    {"FewerOffsetsThanStrips", [](TiffBuilder& b) { b.SetRaw(273, kLong, 1, 8); }},
    {"OffsetArrayOutsideFile", [](TiffBuilder& b) { b.SetRaw(273, kLong, 2, 0xFFFFFFF0u); }},
    {"OffsetArrayOfBytes", [](TiffBuilder& b) { b.SetRaw(273, kByte, 1, 8); }},
    {"ColorMapShort", [](TiffBuilder& b) { b.Set(320, kShort, std::vector<uint32_t>(3 * 16, 7)); }},
    {"ColorMapTwice", [](TiffBuilder& b) { b.Add(320, kShort, std::vector<uint32_t>(768, 9)); }},
    {"ColorMapOutsideFile", [](TiffBuilder& b) { b.SetRaw(320, kShort, 768, 0xFFFFFF00u); }},
    {"ColorMapCountHuge", [](TiffBuilder& b) { b.SetRaw(320, kShort, 0xFFFFFFFFu, 8); }},
    {"ColorMapForDeepPixels", [](TiffBuilder& b) { b.Set(258, kShort, {16, 16, 16}), b.Set(277, kShort, {3}); }},
    {"BitsPerSamplePair", [](TiffBuilder& b) { b.Set(258, kShort, {4, 4}), b.Set(277, kShort, {2}); }},
    {"BitsPerSampleFive", [](TiffBuilder& b) { b.Set(258, kShort, {8, 8, 8, 8, 8}); }},
    {"BitsPerSampleOutsideFile", [](TiffBuilder& b) { b.SetRaw(258, kShort, 3, 0xFFFFFFF0u); }},
    {"BitsUnknownTotal", [](TiffBuilder& b) { b.Set(258, kShort, {12}); }},
    {"BitsZero", [](TiffBuilder& b) { b.Set(258, kShort, {0}); }},
    {"BitsOverflowingSixteen", [](TiffBuilder& b) { b.Set(258, kShort, {65534, 65534, 4}), b.Set(277, kShort, {3}); }},
    {"SamplesZero", [](TiffBuilder& b) { b.Set(277, kShort, {0}); }},
    {"SamplesFive", [](TiffBuilder& b) { b.Set(277, kShort, {5}); }},
    {"XResolutionOutsideFile", [](TiffBuilder& b) { b.SetRaw(282, kRational, 1, 0xFFFFFFF0u); }},
    {"IfdOutsideFile", [](TiffBuilder& b) { b.SetIfdOffset(0xFFFFFF00u); }},
    {"Compressed", [](TiffBuilder& b) { b.Set(259, kShort, {5}); }},
    {"Planar", [](TiffBuilder& b) { b.Set(284, kShort, {2}); }},
};

// Every export that parses refuses the file: a failed parse, no blocks left.
void ExpectRefusedByEveryRoad(const std::string& path, bool big) {
  SCOPED_TRACE(big ? "MM" : "II");
  TagInfo* tags = nullptr;
  EXPECT_EQ(QELTIFF_GetTagInfo(path.c_str(), &tags), -2);
  EXPECT_EQ(tags, nullptr);
  for (int32_t mode : {0, 1}) {
    Loaded l;
    LoadInto(&l, path, mode);
    EXPECT_EQ(l.result, -2) << " mode " << mode;
    EXPECT_EQ(l.data, nullptr);
    EXPECT_EQ(l.tags, nullptr);
  }
  TagInfo* rowTags = nullptr;
  EXPECT_EQ(QELTIFF_LoadRows(path.c_str(), &rowTags, IgnoreRows, nullptr), -2);
  EXPECT_EQ(rowTags, nullptr);
  EXPECT_EQ(QELTIFF_IsTiffFile(path.c_str()) & 0xFFFF, big ? 0x4D4D : 0x4949);
}

class MalformedTiff : public ::testing::TestWithParam<Damage> {};

}  // namespace

TEST_P(MalformedTiff, IsRefused) {
  mvtest::TempDir dir;
  for (bool big : {false, true}) {
    TiffBuilder b = PaletteBaseFile(big);
    GetParam().apply(b);
    std::string path = dir.file("bad.tif");
    b.Write(path);
    ExpectRefusedByEveryRoad(path, big);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedTiff, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(ArrayExtents, MalformedTiff, ::testing::ValuesIn(ArrayDamages()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(HeaderStrips, MalformedTiff, ::testing::ValuesIn(HeaderStripDamages()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedTiffBase, BaseFileReads) {
  mvtest::TempDir dir;
  for (bool big : {false, true}) {
    std::string path = dir.file("good.tif");
    PaletteBaseFile(big).Write(path);
    Loaded l;
    LoadInto(&l, path, 1);
    EXPECT_EQ(l.result, 40 + 1024 + kH * 8);
  }
}

// A gray file whose strip arrays both claim 2^30 entries at a place holding
// zeros: before, the zeros were taken as strip offsets and the header's bytes
// came back as pixels. libtiff's tools see the same counts and fail on it.
TEST(MalformedTiffBase, StripArraysOverZerosAreRefused) {
  mvtest::TempDir dir;
  for (bool big : {false, true}) {
    const std::string path = dir.file("zeros.tif");
    StripArraysOverZeros(big).Write(path);
    EXPECT_EQ(mvtest::ReadBytes(path).size(), 1300u);
    std::string dump, info;
    ASSERT_EQ(mvtest::RunCommand("tiffdump " + path, &dump), 0) << dump;
    EXPECT_NE(dump.find("StripOffsets (273) LONG (4) 1073741824<0 0 0 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("StripByteCounts (279) LONG (4) 1073741824<0 0 0 "), std::string::npos) << dump;
    EXPECT_NE(mvtest::RunCommand("tiffinfo -D " + path, &info), 0) << info;
    ExpectRefusedByEveryRoad(path, big);
  }
}

// Pillow refuses every file whose array runs past the end, each for its own
// reading of the directory. (The strips on the header it reads as pixels,
// as libtiff does: no independent judge for those.)
TEST(MalformedTiffBase, PillowRefusesTheArraysPastTheEnd) {
  mvtest::TempDir dir;
  std::vector<std::string> paths;
  for (bool big : {false, true}) {
    for (const Damage& d : ArrayDamages()) {
      TiffBuilder b = PaletteBaseFile(big);
      d.apply(b);
      paths.push_back(dir.file(std::string(d.name) + (big ? "-mm" : "-ii") + ".tif"));
      b.Write(paths.back());
    }
  }
  const char* kOpenWithPillow = R"(
import sys
from PIL import Image
for p in sys.argv[1:]:
    try:
        Image.open(p).load()
        print('OPENED', p)
    except Exception:
        pass
)";
  std::string out;
  ASSERT_EQ(mvtest::RunPython(kOpenWithPillow, paths, &out), 0) << out;
  EXPECT_EQ(out.find("OPENED"), std::string::npos) << out;
}

// Values the reader does not need keep a file readable with the same
// pixels: spare entries that lie inside the file (even zeros), byte counts
// running past the end while the rows lie inside, and data past the end of
// an entry the reader never reads. An independent reader that takes each
// file (libtiff through OpenCV, or Pillow) finds the base file's pixels too.
TEST(MalformedTiffBase, SpareAndUnreadValuesKeepTheFileReadable) {
  struct Variant {
    const char* name;
    const char* judge;
    std::function<void(TiffBuilder&)> apply;
  };
  const Variant variants[] = {
      {"OffsetArrayFillsTheFile", "libtiff", [](TiffBuilder& b) { b.SetCount(273, EntriesToEnd(b, 273, 4)); }},
      {"ByteCountArrayFillsTheFile", "libtiff", [](TiffBuilder& b) { b.SetCount(279, EntriesToEnd(b, 279, 4)); }},
      {"SpareZeroOffsetsAsShorts", "pillow",
       [](TiffBuilder& b) {
         std::vector<uint32_t> offsets = b.Values(273);
         offsets.insert(offsets.end(), {0, 0});
         b.Set(273, kShort, offsets);
       }},
      {"ByteCountsPastTheEnd", "pillow", [](TiffBuilder& b) { b.Set(279, kLong, {100000, 100000}); }},
      {"OneStripByteCountPastTheEnd", "libtiff", [](TiffBuilder& b) { b.Remove(278), b.Set(279, kLong, {100000}); }},
      {"DescriptionPastTheEnd", "libtiff", [](TiffBuilder& b) { b.SetRaw(270, kAscii, 100, 0xFFFFFF00u); }},
  };
  const char* kJudge = R"(
import sys, warnings, cv2, numpy as np
from PIL import Image
warnings.simplefilter('ignore')
def read(judge, path):
    if judge == 'libtiff':
        return cv2.imread(path, cv2.IMREAD_UNCHANGED)
    with Image.open(path) as im:
        return np.asarray(im)
a = sys.argv[1:]
for judge, base, path in zip(a[0::3], a[1::3], a[2::3]):
    want, got = read(judge, base), read(judge, path)
    if want is None or got is None or not np.array_equal(want, got):
        print('MISMATCH', judge, path)
)";
  mvtest::TempDir dir;
  std::vector<std::string> judgements;
  for (bool big : {false, true}) {
    const std::string order = big ? "-mm" : "-ii";
    const std::string basePath = dir.file("base" + order + ".tif");
    PaletteBaseFile(big).Write(basePath);
    Loaded base[2];
    for (int32_t mode : {0, 1}) LoadInto(&base[mode], basePath, mode);
    ASSERT_GT(base[0].result, 0);
    ASSERT_GT(base[1].result, 0);
    for (const Variant& v : variants) {
      SCOPED_TRACE(v.name + order);
      TiffBuilder b = PaletteBaseFile(big);
      v.apply(b);
      const std::string path = dir.file(v.name + order + ".tif");
      b.Write(path);
      judgements.insert(judgements.end(), {v.judge, basePath, path});
      for (int32_t mode : {0, 1}) {
        Loaded l;
        LoadInto(&l, path, mode);
        EXPECT_EQ(l.vec(), base[mode].vec()) << "mode " << mode;
      }
    }
  }
  std::string out;
  ASSERT_EQ(mvtest::RunPython(kJudge, judgements, &out), 0) << out;
  EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
}

TEST(MalformedTiffBase, TruncatedIfdIsRefused) {
  mvtest::TempDir dir;
  std::vector<uint8_t> bytes = PaletteBaseFile(false).Build();
  const uint32_t ifd = Le32(&bytes[4]);
  bytes[ifd] = bytes[ifd + 1] = 0xFF;  // more entries than the file holds
  std::string path = dir.file("cut.tif");
  mvtest::WriteBytes(path, bytes);
  Loaded l;
  LoadInto(&l, path, 0);
  EXPECT_EQ(l.result, -2);
}

// Tag blocks come back from callers: their references must stay inside.
TEST(MalformedTagBlock, IsRefusedByTagToImageInfo) {
  auto block = [](std::vector<Entry> entries, size_t dataBytes) {
    std::vector<uint8_t> b(2 + 12 * entries.size() + dataBytes, 0);
    uint16_t n = static_cast<uint16_t>(entries.size());
    std::memcpy(b.data(), &n, 2);
    for (size_t i = 0; i < entries.size(); ++i) std::memcpy(&b[2 + 12 * i], &entries[i], 12);
    return b;
  };
  std::vector<uint8_t> pair = block({{258, 3, 2, 0x00080008}}, 0);
  EXPECT_EQ(QELTIFF_TagToImageInfo(reinterpret_cast<TagInfo*>(pair.data()), nullptr), -1);
  std::vector<uint8_t> map = block({{320, 3, 768, 2}}, 1536);
  EXPECT_EQ(QELTIFF_TagToImageInfo(reinterpret_cast<TagInfo*>(map.data()), nullptr), -1);
  std::vector<uint8_t> bits = block({{258, 3, 3, 10}, {282, 5, 1, 0}}, 14);
  EXPECT_EQ(QELTIFF_TagToImageInfo(reinterpret_cast<TagInfo*>(bits.data()), nullptr), -1);
  std::vector<uint8_t> fine = block({{258, 3, 3, 8}, {282, 5, 1, 0}}, 14);
  EXPECT_EQ(QELTIFF_TagToImageInfo(reinterpret_cast<TagInfo*>(fine.data()), nullptr), 2 + 24 + 14);
}
