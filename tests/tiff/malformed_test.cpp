// Files whose numbers cannot be trusted: each is refused with a negative code,
// in both byte orders, and nothing is read or allocated beyond what the file
// holds (the sanitizers watch).
#include <gtest/gtest.h>

#include <functional>

#include "reference_tools.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"

using namespace tifftest;

namespace {

constexpr int32_t kW = 5, kH = 4;

// A valid 8-bit palette file of 5 x 4 pixels in strips of 2 rows.
TiffBuilder BaseFile(bool big) {
  TiffBuilder b = TiffBuilder::Image(big, kW, kH, {8}, 3, RandomBytes(kW * kH, 20), 2);
  std::vector<uint32_t> map(768);
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint32_t>(i * 85);
  b.Set(320, kShort, map);
  return b;
}

// Points the single strip at the last bytes of the file, short of its rows.
void TruncateStrip(TiffBuilder& b) {
  b.Remove(278);
  b.SetRaw(273, kLong, 1, 0);
  const size_t size = b.Build().size();
  b.SetRaw(273, kLong, 1, static_cast<uint32_t>(size - 3));
}

struct Case {
  const char* name;
  std::function<void(TiffBuilder&)> change;
};

const Case kCases[] = {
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

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MalformedTiff : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(MalformedTiff, IsRefused) {
  mvtest::TempDir dir;
  for (bool big : {false, true}) {
    TiffBuilder b = BaseFile(big);
    GetParam().change(b);
    std::string path = dir.file("bad.tif");
    b.Write(path);
    TagInfo* tags = nullptr;
    EXPECT_EQ(QELTIFF_GetTagInfo(path.c_str(), &tags), -2) << (big ? "MM" : "II");
    EXPECT_EQ(tags, nullptr);
    for (int32_t mode : {0, 1}) {
      Loaded l;
      LoadInto(&l, path, mode);
      EXPECT_EQ(l.result, -2) << (big ? "MM" : "II") << " mode " << mode;
      EXPECT_EQ(l.data, nullptr);
      EXPECT_EQ(l.tags, nullptr);
    }
    int32_t answer = QELTIFF_IsTiffFile(path.c_str());
    EXPECT_EQ(answer & 0xFFFF, big ? 0x4D4D : 0x4949);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedTiff, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedTiffBase, BaseFileReads) {
  mvtest::TempDir dir;
  for (bool big : {false, true}) {
    std::string path = dir.file("good.tif");
    BaseFile(big).Write(path);
    Loaded l;
    LoadInto(&l, path, 1);
    EXPECT_EQ(l.result, 40 + 1024 + kH * 8);
  }
}

TEST(MalformedTiffBase, TruncatedIfdIsRefused) {
  mvtest::TempDir dir;
  std::vector<uint8_t> bytes = BaseFile(false).Build();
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
