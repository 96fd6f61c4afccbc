// Writes the seed corpus of one image-file fuzz target (kind bmp, raw or
// tiff) into <folder>: small files of every kind the program reads, files
// the program writes, and a few it must refuse.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/movraimg.h"
#include "reference_tools.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"

namespace {

namespace fs = std::filesystem;

// Counts the files written so far; main prints it and returns failure if it is zero.
int g_seeds = 0;

void Save(const fs::path& path, const std::vector<uint8_t>& bytes) {
  mvtest::WriteBytes(path.string(), bytes);
  ++g_seeds;
}

// A working image of the type (1, 8, 16, 24, 32, 48, 64) with random samples.
CMovraImg Image(int type, int width, int height, std::mt19937& rng) {
  // Types 16, 48 and 64 use 16-bit samples and the rest 8-bit. The channel count is type / bits,
  // so 48 / 16 = 3 and 32 / 8 = 4, and type 1 has one channel.
  const int bits = type == 16 || type == 48 || type == 64 ? 16 : 8;
  const int channels = type == 1 ? 1 : type / bits;
  CMovraImg image;
  // One, three and four channels map to colour types 0, 3 and 5.
  image.CreateTypedEx(width, height, bits, channels == 1 ? 0 : channels == 3 ? 3 : 5);
  const tag_IMAGEDESC& d = image.GetDesc();
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < d.stride; ++i) image.RowPtr(y)[i] = static_cast<uint8_t>(type == 1 ? (rng() & 1) * 255 : rng());
  // The type is set after creation, so a type-1 image is built as 8-bit and only marked 1-bit
  // here.
  image.SetType(type);
  return image;
}

// Files the program writes of every type the format takes.
void ProgramFiles(const fs::path& dir, int format, const std::vector<int>& types, std::mt19937& rng) {
  for (int type : types) {
    CMovraImg image = Image(type, 5, 3, rng);
    const fs::path path = dir / ("program-" + std::to_string(type));
    // Only files the program actually saves are counted.
    if (image.Save(path.string().c_str(), format) == 0) ++g_seeds;
  }
}

void BmpSeeds(const fs::path& dir, std::mt19937& rng) {
  ProgramFiles(dir, 1, {1, 8, 24}, rng);
  int n = 0;
  // Each file starts from a 5 × 3 recipe with a random seed byte before its change is applied, and
  // gets the next made-N name.
  auto add = [&](auto change) {
    imgtest::BmpRecipe recipe;
    recipe.width = 5;
    recipe.height = 3;
    recipe.seed = static_cast<uint8_t>(rng());
    change(recipe);
    Save(dir / ("made-" + std::to_string(n++) + ".bmp"), imgtest::MakeBmp(recipe));
  };
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    add([&](imgtest::BmpRecipe& r) { r.bitCount = bits; });
    add([&](imgtest::BmpRecipe& r) { r.bitCount = bits, r.bare = true; });
    // Core-header variants are made for every depth except 16 and 32.
    if (bits != 16 && bits != 32) add([&](imgtest::BmpRecipe& r) { r.bitCount = bits, r.headerSize = 12; });
  }
  add([](imgtest::BmpRecipe& r) { r.grayPalette = true; });
  add([](imgtest::BmpRecipe& r) { r.clrUsed = 16, r.paletteEntries = 16; });
  // These last files are ones the reader refuses: RLE8, bit fields, a V5 header, top-down rows and
  // cut-short rows.
  add([](imgtest::BmpRecipe& r) { r.compression = 1; });
  add([](imgtest::BmpRecipe& r) { r.bitCount = 32, r.compression = 3; });
  add([](imgtest::BmpRecipe& r) { r.headerSize = 124; });
  add([](imgtest::BmpRecipe& r) { r.height = -3; });
  add([](imgtest::BmpRecipe& r) { r.rowBytesCut = 1; });
}

void RawSeeds(const fs::path& dir, std::mt19937& rng) {
  int n = 0;
  for (int bits : {8, 16})
    for (int colour : {0, 3, 5})
      for (int planar : {0, 1})
        for (int order : {0, 1}) {
          // Gray has no separate planes, so planar gray is skipped.
          if (colour == 0 && planar == 1) continue;
          const int width = 5, height = 3, channels = colour == 0 ? 1 : colour == 3 ? 3 : 4;
          // The input starts with an 8-byte prefix: width and height as 16-bit little-endian
          // values, then bits, colour, planar and order.
          std::vector<uint8_t> input = {width, 0, height, 0, static_cast<uint8_t>(bits), static_cast<uint8_t>(colour),
                                        static_cast<uint8_t>(planar), static_cast<uint8_t>(order)};
          // The sample bytes fill the image exactly: at 16 bits and four channels, 5 × 3 × 4 × 2 =
          // 120.
          for (int i = 0; i < width * height * channels * bits / 8; ++i) input.push_back(static_cast<uint8_t>(rng()));
          Save(dir / ("raw-" + std::to_string(n++)), input);
          input.pop_back();  // one byte short of the last row
          Save(dir / ("raw-" + std::to_string(n++)), input);
        }
}

void TiffSeeds(const fs::path& dir, std::mt19937& rng) {
  ProgramFiles(dir, 2, {1, 8, 16, 24, 32, 48, 64}, rng);
  struct Kind {
    std::vector<uint32_t> bits;
    uint32_t photometric;
  } kinds[] = {{{1}, 1}, {{4}, 1}, {{4}, 3}, {{8}, 3}, {{16}, 1}, {{8, 8, 8}, 2}, {{16, 16, 16, 16}, 5}};
  int n = 0;
  for (const Kind& k : kinds) {
    const uint32_t total = tifftest::PixelBits(k.bits);
    tifftest::TiffBuilder b = tifftest::TiffBuilder::Image(
        true, 5, 3, k.bits, k.photometric, tifftest::RandomBytes(tifftest::PackedRowBytes(k.bits, 5) * 3, total), 2);
    // Tag 320 is the TIFF ColorMap, which holds 3 × 2^bits values: 48 for the 4-bit palette and
    // 768 for the 8-bit one.
    if (k.photometric == 3) b.Set(320, tifftest::kShort, std::vector<uint32_t>(3u << total, 0x4080));
    b.Write((dir / ("made-" + std::to_string(n++) + ".tif")).string());
    ++g_seeds;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Needs exactly a folder and a kind, and exits with 2 otherwise.
  if (argc != 3) return 2;
  const fs::path dir = argv[1];
  const std::string kind = argv[2];
  fs::create_directories(dir);
  // A fixed seed makes the same corpus on every run.
  std::mt19937 rng(21);
  if (kind == "bmp") BmpSeeds(dir, rng);
  if (kind == "raw") RawSeeds(dir, rng);
  if (kind == "tiff") TiffSeeds(dir, rng);
  std::printf("%d seeds\n", g_seeds);
  // An unknown kind writes nothing and so returns 1.
  return g_seeds > 0 ? 0 : 1;
}
