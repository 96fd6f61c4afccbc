// Writes the fuzz target's seed corpus into the folder given: small valid
// files of every depth in both byte orders, files of the writer, files in a
// colour space the reader refuses or without one, and damaged files whose
// arrays claim more than the file holds or whose strips start on the header.
#include <cstdio>
#include <filesystem>
#include <string>

#include "damaged_files.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"

using namespace tifftest;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);
  struct Kind {
    const char* name;
    std::vector<uint32_t> bits;
    uint32_t photometric;
  } kinds[] = {{"1", {1}, 0},         {"4", {4}, 1},           {"8", {8}, 1},
               {"p8", {8}, 3},        {"16", {16}, 1},         {"24", {8, 8, 8}, 2},
               {"32", {8, 8, 8, 8}, 5}, {"48", {16, 16, 16}, 2}, {"64", {16, 16, 16, 16}, 5}};
  int n = 0;
  for (const Kind& k : kinds) {
    const uint32_t total = PixelBits(k.bits);
    const int32_t w = 5, h = 4;
    for (bool big : {false, true}) {
      TiffBuilder b =
          TiffBuilder::Image(big, w, h, k.bits, k.photometric, RandomBytes(PackedRowBytes(k.bits, w) * h, total), 3);
      if (k.photometric == 3) b.Set(320, kShort, std::vector<uint32_t>(768, 0x8080));
      b.Set(282, kRational, {72, 1});
      b.Write(dir + "/seed-" + k.name + (big ? "-mm" : "-ii") + ".tif");
      ++n;
    }
    ImageInfo info{7, 9, static_cast<uint16_t>(k.bits.size()), static_cast<uint16_t>(total), 0};
    TagInfo* tags = nullptr;
    if (QELTIFF_ImageInfoToTag(&info, &tags) == 0) {
      std::vector<uint8_t> rows = RandomBytes((total * 7 + 7) / 8 * 9, total + 1);
      if (QELTIFF_Save((dir + "/written-" + k.name + ".tif").c_str(), tags, rows.data(), 0) == 0) ++n;
      QELTIFF_Free(tags);
    }
  }
  // As other writers store them: BitsPerSample once for all samples, and a
  // ColorMap beside RGB pixels.
  for (bool big : {false, true}) {
    const std::string order = big ? "-mm" : "-ii";
    TiffBuilder one = TiffBuilder::Image(big, 5, 4, {8, 8, 8}, 2, RandomBytes(60, 5), 3);
    one.Set(258, kShort, {8});
    one.Write(dir + "/seed-24one" + order + ".tif");
    TiffBuilder mapped = TiffBuilder::Image(big, 5, 4, {8, 8, 8}, 2, RandomBytes(60, 6), 3);
    mapped.Set(320, kShort, std::vector<uint32_t>(768, 0x8080));
    mapped.Write(dir + "/seed-24map" + order + ".tif");
    n += 2;
  }
  // Pixels in a colour space every load refuses: YCbCr of three samples
  // and of one, CIELab, and gray without a PhotometricInterpretation entry.
  for (bool big : {false, true}) {
    const std::string order = big ? "-mm" : "-ii";
    struct Refused {
      const char* name;
      std::vector<uint32_t> bits;
      uint32_t photometric;
    } refused[] = {{"ycbcr24", {8, 8, 8}, 6}, {"ycbcr8", {8}, 6}, {"lab48", {16, 16, 16}, 8}};
    for (const Refused& r : refused) {
      const uint32_t bytes = static_cast<uint32_t>(PackedRowBytes(r.bits, 5) * 4);
      TiffBuilder::Image(big, 5, 4, r.bits, r.photometric, RandomBytes(bytes, bytes), 3)
          .Write(dir + "/seed-" + r.name + order + ".tif");
      ++n;
    }
    TiffBuilder unsaid = TiffBuilder::Image(big, 5, 4, {8}, 1, RandomBytes(20, 20), 3);
    unsaid.Remove(262);
    unsaid.Write(dir + "/seed-nophotometric8" + order + ".tif");
    ++n;
  }
  for (bool big : {false, true}) {
    const std::string order = big ? "-mm" : "-ii";
    for (const auto* damages : {&ArrayDamages(), &HeaderStripDamages()}) {
      for (const Damage& d : *damages) {
        TiffBuilder b = PaletteBaseFile(big);
        d.apply(b);
        b.Write(dir + "/damaged-" + d.name + order + ".tif");
        ++n;
      }
    }
    StripArraysOverZeros(big).Write(dir + "/damaged-StripArraysOverZeros" + order + ".tif");
    ++n;
  }
  std::printf("%d seeds\n", n);
  return 0;
}
