/*
 * Tests LabelRegions, which numbers the 8-connected regions of a byte image into a byte label map
 * and reports how many there are. Images come from text rows, dot grids or combs. label() runs
 * LabelRegions into a destination filled with 0xEE beforehand, so the tests can see bytes that
 * were never written. The cases cover shapes, the 255-region and provisional-label limits,
 * allocation failure and agreement with scipy.ndimage.label on random images.
 */
#include "label_regions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mvplatform/memblock.h"
#include "reference_tools.h"

namespace {

struct Image {
  int width;
  int height;
  std::vector<uint8_t> pixels;
};

Image fromRows(const std::vector<std::string>& rows) {
  // The width comes from the first row, so rows must be non-empty and all the same length. '#'
  // becomes 255 and any other character 0.
  Image img{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
  for (const auto& row : rows)
    for (char c : row) img.pixels.push_back(c == '#' ? 255 : 0);
  return img;
}

struct Labeled {
  int code;
  int count;
  std::vector<uint8_t> labels;
};

Labeled label(const Image& img) {
  // 0xEE and a count of -1 are sentinels that a failing call leaves in place, which the limit and
  // memory tests check.
  Labeled out{0, -1, std::vector<uint8_t>(img.pixels.size(), 0xEE)};
  out.code = LabelRegions(img.pixels.data(), img.width, img.height, out.labels.data(), &out.count);
  return out;
}

struct ShapeCase {
  const char* name;
  std::vector<std::string> rows;
  int code;
  int count;
  std::vector<std::string> expected;  // digits are labels, '.' background
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class LabelShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LabelShapes, GivesTheExpectedMap) {
  const ShapeCase& c = GetParam();
  Labeled result = label(fromRows(c.rows));
  ASSERT_EQ(result.code, c.code);
  // On an error code the map is not compared, so AllBackground checks only LABEL_NO_FOREGROUND.
  if (c.code != LABEL_OK) return;
  EXPECT_EQ(result.count, c.count);
  std::vector<uint8_t> expected;
  for (const auto& row : c.expected)
    for (char ch : row) expected.push_back(ch == '.' ? 0 : static_cast<uint8_t>(ch - '0'));
  EXPECT_EQ(result.labels, expected);
}

// Labels follow the raster order of each region's first pixel. In NumberedByFirstPixel the dots at
// (2,0) and (4,0) get 1 and 2, before the left column's 3.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LabelShapes,
    ::testing::Values(
        ShapeCase{"Diagonal", {"#.", ".#"}, LABEL_OK, 1, {"1.", ".1"}},
        ShapeCase{"UShapeJoinedAtTheBottom", {"#..#", "#..#", "####"}, LABEL_OK, 1, {"1..1", "1..1", "1111"}},
        ShapeCase{"AntiDiagonalJoinsThroughUpperRight", {".#", "#."}, LABEL_OK, 1, {".1", "1."}},
        ShapeCase{"NumberedByFirstPixel", {"..#.#", "#....", "#.##."}, LABEL_OK, 4, {"..1.2", "3....", "3.44."}},
        ShapeCase{"WJoinsLateLabels", {"#.#.#", "#.#.#", "#####"}, LABEL_OK, 1, {"1.1.1", "1.1.1", "11111"}},
        ShapeCase{"AllBackground", {"...", "..."}, LABEL_NO_FOREGROUND, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

Image dots(int n) {
  // Isolated dots on every other pixel of every other row, 20 to a row.
  const int perRow = 20;
  // For n = 255 there are ceil(255/20) = 13 dot rows, so the image is 40 wide and 26 high. Dot i
  // sits at row 2*(i/20), column 2*(i%20).
  Image img{2 * perRow, 2 * ((n + perRow - 1) / perRow), {}};
  img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0);
  for (int i = 0; i < n; ++i) img.pixels[(i / perRow) * 2 * img.width + (i % perRow) * 2] = 255;
  return img;
}

TEST(LabelRegions, TwoHundredFiftyFiveDotsAreNumberedRowByRowAndOneMoreIsTooMany) {
  Image img = dots(255);
  Labeled ok = label(img);
  ASSERT_EQ(ok.code, LABEL_OK);
  EXPECT_EQ(ok.count, 255);
  int expected = 0;
  // In raster order the k-th foreground pixel must carry label k, from 1 to 255.
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    if (img.pixels[i]) {
      EXPECT_EQ(ok.labels[i], ++expected);
    }
  }

  // 256 regions cannot fit in a byte label. The call fails, the count stays -1 and no label byte
  // is written.
  Labeled tooMany = label(dots(256));
  EXPECT_EQ(tooMany.code, LABEL_TOO_MANY_REGIONS);
  EXPECT_EQ(tooMany.count, -1);
  for (uint8_t v : tooMany.labels) ASSERT_EQ(v, 0xEE);  // destination untouched
}

TEST(LabelRegions, ProvisionalLimitFollowsTheRasterScanCount) {
  // A one-row comb: every other pixel starts a new provisional label.
  auto comb = [](int width) {
    Image img{width, 1, std::vector<uint8_t>(static_cast<size_t>(width), 0)};
    for (int x = 0; x < width; x += 2) img.pixels[x] = 255;
    return img;
  };
  // Each tooth of the comb takes one provisional label. Width 131066 gives 65533 teeth and fails
  // only on the region limit, while 131068 gives 65534 and hits the provisional limit first.
  EXPECT_EQ(label(comb(131066)).code, LABEL_TOO_MANY_REGIONS);      // 65533 labels fit
  EXPECT_EQ(label(comb(131068)).code, LABEL_TOO_MANY_PROVISIONAL);  // 65534 do not
}

TEST(LabelRegions, OutOfMemoryIsReportedAndLeavesTheDestination) {
  // The hook makes every allocation fail. It is cleared right after the call so later tests
  // allocate normally.
  MemSetFailHook([](size_t) { return 1; });
  Labeled result = label(fromRows({"#"}));
  MemSetFailHook(nullptr);
  EXPECT_EQ(result.code, LABEL_NO_MEMORY);
  EXPECT_EQ(result.labels[0], 0xEE);
}

TEST(LabelRegions, MatchesScipyOnRandomImages) {
  mvtest::TempDir dir;
  std::mt19937 rng(7);
  // scipy labels with a full 3x3 structure, so diagonal neighbours join as they do in
  // LabelRegions. Exit code 3 marks more than 255 regions, where a byte map cannot be compared.
  const char* script = R"(
import sys, numpy as np, scipy.ndimage as ndi
w, h = int(sys.argv[2]), int(sys.argv[3])
img = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(h, w)
labels, n = ndi.label(img != 0, structure=np.ones((3, 3), dtype=int))
if n > 255:
    sys.exit(3)
labels.astype(np.uint8).tofile(sys.argv[4])
)";
  int compared = 0;
  for (int round = 0; round < 12; ++round) {
    int w = 8 + static_cast<int>(rng() % 90);
    int h = 8 + static_cast<int>(rng() % 60);
    // density runs from 0.20 to 0.55 in steps of 0.05 and starts over after eight rounds.
    double density = 0.2 + 0.05 * (round % 8);
    std::bernoulli_distribution on(density);
    Image img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
    for (auto& p : img.pixels) p = on(rng) ? 255 : 0;
    std::string in = dir.file("in.raw"), ref = dir.file("ref.raw");
    mvtest::WriteBytes(in, img.pixels);
    std::string log;
    int status = mvtest::RunPython(script, {in, std::to_string(w), std::to_string(h), ref}, &log);
    Labeled ours = label(img);
    if (status == 3) {
      EXPECT_EQ(ours.code, LABEL_TOO_MANY_REGIONS);
      continue;
    }
    ASSERT_EQ(status, 0) << log;
    ASSERT_EQ(ours.code, LABEL_OK);
    EXPECT_EQ(ours.labels, mvtest::ReadBytes(ref)) << "round " << round;
    ++compared;
  }
  // At least five of the twelve rounds must end in a full comparison rather than a
  // too-many-regions result.
  EXPECT_GT(compared, 4);
}

}  // namespace
