// TIFF files whose rows a working image holds as they are go from the file
// into place a few rows at a time: the result must be the container road's
// (LoadTiff, then the import), byte for byte, and the open must never hold
// a second copy of the image.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/movraimg.h"
#include "reference_tools.h"
#include "tiff_builder.h"
#include "tiff_test_util.h"

namespace {

using tifftest::TiffBuilder;
using imgtest::BlockBytes;

// The container road: the library's rows in a DIB container, then imported.
int LoadThroughContainer(const std::string& path, CMovraImg& out) {
  CMvrImg file;
  if (int rc = file.LoadTiff(path.c_str())) return rc;
  return out.FromDib(file);
}

// Bytes of movable blocks asked for while it lives.
class BlockBytesAsked {
 public:
  BlockBytesAsked() {
    Total() = 0;
    MemSetFailHook([](size_t bytes) {
      Total() += bytes;
      return 0;
    });
  }
  ~BlockBytesAsked() { MemSetFailHook(nullptr); }
  static size_t& Total() {
    static size_t total = 0;
    return total;
  }
};

TEST(CMovraImgLoadTiff, RowsReadInPiecesAreThoseOfTheContainerRoad) {
  struct Case {
    const char* what;
    int32_t width, height;
    std::vector<uint32_t> bits;
    uint32_t photometric, rowsPerStrip;
    bool direct;  // read straight into the image
  };
  // Widths 1..5 and 37 give every amount of row padding and both the
  // shuffled run and its tail, for rows that go through a buffer; 601..604
  // the same for rows read into the image and turned there; one image has
  // rows wider than a piece.
  std::vector<Case> cases;
  for (int32_t w : {1, 2, 3, 4, 5, 37, 601, 602, 603, 604}) {
    cases.push_back({"gray 8", w, 5, {8}, 1, 2, true});
    cases.push_back({"gray 16", w, 5, {16}, 1, 3, true});
    cases.push_back({"WhiteIsZero 8", w, 5, {8}, 0, 0, true});
    cases.push_back({"WhiteIsZero 16", w, 5, {16}, 0, 4, true});
    cases.push_back({"RGB 24", w, 5, {8, 8, 8}, 2, 2, true});
    cases.push_back({"RGB 48", w, 5, {16, 16, 16}, 2, 0, true});
    cases.push_back({"RGB and alpha 32", w, 5, {8, 8, 8, 8}, 2, 2, true});
    cases.push_back({"RGB and alpha 64", w, 5, {16, 16, 16, 16}, 2, 2, true});
    cases.push_back({"CMYK 32", w, 5, {8, 8, 8, 8}, 5, 1, true});
    cases.push_back({"CMYK 64", w, 5, {16, 16, 16, 16}, 5, 3, true});
    cases.push_back({"gray 1", w, 5, {1}, 1, 2, false});
    cases.push_back({"WhiteIsZero 4", w, 5, {4}, 0, 2, false});
    cases.push_back({"palette 8", w, 5, {8}, 3, 2, false});
  }
  cases.push_back({"RGB 24, rows wider than a piece", 90001, 3, {8, 8, 8}, 2, 2, true});
  cases.push_back({"four samples, neither RGB nor CMYK", 5, 3, {8, 8, 8, 8}, 1, 2, false});
  cases.push_back({"three samples, 12 bits", 5, 3, {4, 4, 4}, 2, 2, false});

  mvtest::TempDir dir;
  const std::string path = dir.file("x.tif");
  for (const Case& c : cases) {
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + ", width " + std::to_string(c.width) + (big ? ", MM" : ", II"));
      const uint32_t total = tifftest::PixelBits(c.bits);
      const size_t rowBytes = tifftest::PackedRowBytes(c.bits, c.width);
      TiffBuilder::Image(big, c.width, c.height, c.bits, c.photometric,
                         tifftest::RandomBytes(rowBytes * c.height, total + c.width), c.rowsPerStrip)
          .Write(path);
      CMovraImg expected;
      const int want = LoadThroughContainer(path, expected);
      CMovraImg image;
      ASSERT_EQ(image.CreateTypedEx(2, 2, 8, 3), 0);
      imgtest::FillPattern(image, 9);
      const std::vector<uint8_t> before = BlockBytes(image);
      MemReleaseKept();
      BlockBytesAsked asked;
      ASSERT_EQ(image.Load(path.c_str(), 2), want);
      if (want != 0) {
        EXPECT_EQ(BlockBytes(image), before);
        continue;
      }
      EXPECT_EQ(image.GetType(), expected.GetType());
      EXPECT_EQ(std::memcmp(&image.GetDesc(), &expected.GetDesc(), sizeof(tag_IMAGEDESC)), 0);
      EXPECT_EQ(BlockBytes(image), BlockBytes(expected));
      // Read straight: the image's block is the only one taken.
      if (c.direct) {
        EXPECT_EQ(BlockBytesAsked::Total(), MemSize(image.GetHandle()));
      }
    }
  }
}

// A file whose rows are not the ones its record describes (BitsPerSample
// once for three samples, as some writers store it) and files that fail:
// the same result as the container road, and a failure keeps the image.
TEST(CMovraImgLoadTiff, OddAndBrokenFilesGiveTheContainerRoadsResult) {
  mvtest::TempDir dir;
  const std::string path = dir.file("x.tif");
  const std::vector<uint8_t> rows = tifftest::RandomBytes(3 * 9 * 4, 11);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  TiffBuilder one = TiffBuilder::Image(false, 9, 4, {8, 8, 8}, 2, rows, 2);
  one.Set(258, tifftest::kShort, {24});
  cases.push_back({"BitsPerSample 24 once for three samples", one.Build()});
  std::vector<uint8_t> cut = TiffBuilder::Image(false, 9, 4, {8, 8, 8}, 2, rows, 2).Build();
  cut.resize(cut.size() - 20);
  cases.push_back({"cut short", cut});
  cases.push_back({"not a TIFF file", {'B', 'M', 0, 0, 0, 0, 0, 0}});
  TiffBuilder lzw = TiffBuilder::Image(false, 9, 4, {8, 8, 8}, 2, rows, 2);
  lzw.Set(259, tifftest::kShort, {5});
  cases.push_back({"compressed", lzw.Build()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mvtest::WriteBytes(path, c.file);
    CMovraImg expected;
    const int want = LoadThroughContainer(path, expected);
    CMovraImg image;
    ASSERT_EQ(image.CreateTypedEx(3, 2, 8, 0), 0);
    imgtest::FillPattern(image, 4);
    const std::vector<uint8_t> before = BlockBytes(image);
    ASSERT_EQ(image.Load(path.c_str(), 2), want);
    EXPECT_EQ(BlockBytes(image), want == 0 ? BlockBytes(expected) : before);
  }
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
int64_t StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
  return -1;
}

// A 200 MB TIFF written by the program opens with the resident set growing
// by the image and a few pieces of rows, not by a second copy. Under
// AddressSanitizer the image's shadow (an eighth of it) is counted too.
TEST(CMovraImgLoadTiff, PeakMemoryOfALargeOpenIsTheImageAndAFewRows) {
  constexpr int kSide = 8192;
  mvtest::TempDir dir;
  const std::string path = dir.file("large.tif");
  {
    CMovraImg image;
    ASSERT_EQ(image.CreateTypedEx(kSide, kSide, 8, 3), 0);
    for (int y = 0; y < kSide; ++y) std::memset(image.RowPtr(y), y & 0xFF, static_cast<size_t>(kSide) * 3);
    ASSERT_EQ(image.Save(path.c_str(), 2), 0);
  }
  MemReleaseKept();
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  if (!clear.flush()) GTEST_SKIP() << "this system keeps no resettable peak of the resident set";
  const int64_t beforeKb = StatusKb("VmRSS");
  ASSERT_GT(beforeKb, 0);
  CMovraImg image;
  ASSERT_EQ(image.Load(path.c_str(), 2), 0);
  const int64_t grownKb = StatusKb("VmHWM") - beforeKb;
  const int64_t imageKb = static_cast<int64_t>(MemSize(image.GetHandle()) / 1024);
#if defined(__SANITIZE_ADDRESS__)
  const int64_t shadowKb = imageKb / 8;
#else
  const int64_t shadowKb = 0;
#endif
  constexpr int64_t kFewPiecesKb = 16 * 1024;
  EXPECT_LE(grownKb, imageKb + shadowKb + kFewPiecesKb) << "image " << imageKb << " kB";
  EXPECT_EQ(image.GetType(), 24);
  EXPECT_EQ(image.RowPtr(kSide - 1)[0], (kSide - 1) & 0xFF);
}

}  // namespace
