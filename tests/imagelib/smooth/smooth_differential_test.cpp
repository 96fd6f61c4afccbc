// Every row loop of the library against the neighbourhood driver with the
// exported procedures (MV_GENERIC_DRIVER), in each vector build, on random
// images of both depths: identical bytes and results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "gray_samples.h"
#include "image_builder.h"
#include "mvsmooth.h"
#include "smooth_calls.h"

namespace {

using mvtest::ScopedEnv;
using mvtest::TestImage;
using smoothtest::kFilters;
using smoothtest::NamedFilter;
using smoothtest::Plain;

struct NamedPost {
  const char* name;
  tag_POSTPROC post;
};

std::vector<NamedPost> Records() {
  std::vector<NamedPost> out;
  out.push_back({"plain", Plain()});
  tag_POSTPROC p = Plain();
  p.DoLinear = 1, p.Gain = 2.5, p.Offset = -7.0;
  out.push_back({"linear", p});
  p = Plain();
  p.DoABSPrep = p.DoLinear = p.DoABSPost = p.DoClip = 1, p.Gain = -1.5, p.Offset = 10.0, p.ClipMax = 200.0,
  p.ClipMin = 20.0;
  out.push_back({"abs clip", p});
  p = Plain();
  p.DoNormal = 1;
  out.push_back({"normal", p});
  p = Plain();
  p.DoLinear = p.DoNormal = 1, p.Gain = -3.0, p.Offset = 1000.0;
  out.push_back({"linear normal", p});
  p = Plain();
  p.DoLinear = 1, p.Gain = 3.0e12, p.Offset = 0.5;
  out.push_back({"beyond 32 bits", p});
  p = Plain();
  p.DoLinear = 1, p.Gain = std::numeric_limits<double>::quiet_NaN();
  out.push_back({"nan", p});
  return out;
}

// Runs the filter on the generic driver and on every vector build into
// destinations holding the same random bytes; all must agree.
void ExpectSamePaths(const NamedFilter& filter, TestImage& src, int32_t size, const NamedPost& post,
                     std::mt19937& rng) {
  TestImage generic = src;
  generic.randomise(rng);
  TestImage widest = generic, avx2 = generic, sse2 = generic;
  int32_t rc;
  {
    ScopedEnv on("MV_GENERIC_DRIVER", "1");
    rc = filter.run(&src.desc, generic.data(), src.data(), size, &post.post);
  }
  const std::string what = std::string(filter.name) + " " + post.name + " size " + std::to_string(size) + " " +
                           std::to_string(src.desc.width) + "x" + std::to_string(src.desc.height) + "x" +
                           std::to_string(src.desc.bitsPerSample) + "x" + std::to_string(src.desc.channels) +
                           " stride " + std::to_string(src.desc.stride);
  EXPECT_EQ(filter.run(&src.desc, widest.data(), src.data(), size, &post.post), rc) << what;
  EXPECT_EQ(widest.pixels, generic.pixels) << what;
  {
    ScopedEnv narrow("MV_SIMD", "avx2");
    EXPECT_EQ(filter.run(&src.desc, avx2.data(), src.data(), size, &post.post), rc) << what;
    EXPECT_EQ(avx2.pixels, generic.pixels) << what << " avx2";
  }
  {
    ScopedEnv narrow("MV_SIMD", "sse2");
    EXPECT_EQ(filter.run(&src.desc, sse2.data(), src.data(), size, &post.post), rc) << what;
    EXPECT_EQ(sse2.pixels, generic.pixels) << what << " sse2";
  }
}

// One filter at one depth per test, so that they run side by side.
class EveryPath : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EveryPath, EverySizeAndRecord) {
  const auto& filter = kFilters[std::get<0>(GetParam())];
  const int bits = std::get<1>(GetParam());
  std::mt19937 rng(7 + bits);
  for (int size : {1, 2, 3, 4, 5, 6, 7, 9, 16}) {
    for (const auto& post : Records()) {
      // Rows of at least 64 window pixels, which the row loops take.
      const int width = 64 + size + static_cast<int>(rng() % 100), height = 12 + static_cast<int>(rng() % 12);
      TestImage src(width, height, bits, 1, 1 + static_cast<int>(rng() % 8));
      // Small value ranges give the medians many ties.
      mvtest::RandomSamples(src, rng, rng() % 2 ? (bits == 8 ? 255u : 65535u) : 9u);
      ExpectSamePaths(filter, src, size, post, rng);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SmoothDifferential, EveryPath,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kFilters))),
                                          testing::Values(8, 16)),
                         [](const auto& info) {
                           return std::string(kFilters[std::get<0>(info.param)].name) +
                                  std::to_string(std::get<1>(info.param));
                         });

// Windows past the 16-bit row sums of the box average and the largest
// 3 x 3 / 5 x 5 networks' neighbours: wide and tall windows on 8 bits.
TEST(SmoothDifferential, LargeWindows) {
  std::mt19937 rng(11);
  const auto records = Records();
  for (const auto& filter : kFilters) {
    if (std::string(filter.name) == "gaussian") continue;  // the engine's convolution, tested there
    TestImage src(300, 268, 8, 1, 4);
    mvtest::RandomSamples(src, rng, 255);
    ExpectSamePaths(filter, src, 259, records[0], rng);
  }
}

// The 3 x 3 and 5 x 5 medians' networks on every layout and on shapes at
// their edges: images narrower or lower than the window (nothing written),
// rows of one, two and three windows, and rows around each vector build's
// turns (the last whole vector, one vector and the next, a short rest),
// whose window pixels number 64 up to twice the widest vector of bytes and
// more, with and without row padding.
TEST(SmoothDifferential, MedianNetworksOnEveryLayoutAndShape) {
  struct Layout {
    int bits, channels;
  };
  const Layout layouts[] = {{8, 1}, {16, 1}, {8, 3}, {16, 3}, {8, 4}, {16, 4}};
  const std::vector<int> grayWidths = {1,  2,  3,  4,   5,   6,   7,   66,  67,  68,  69,  70,  71,
                                       95, 97, 127, 128, 129, 130, 131, 132, 133, 193, 257};
  // The driver serves several samples a pixel: a few shapes suffice.
  const std::vector<int> colourWidths = {1, 3, 5, 67, 130};
  std::mt19937 rng(17);
  const auto records = Records();
  for (int size : {3, 5}) {
    for (const Layout& l : layouts) {
      for (int width : l.channels == 1 ? grayWidths : colourWidths) {
        for (int height : {1, 2, 3, 4, 5, 7}) {
          // Alignment 1 packs the rows (for odd widths); 8 pads them.
          TestImage src(width, height, l.bits, l.channels, height % 2 != 0 ? 1 : 8);
          mvtest::RandomSamples(src, rng, rng() % 2 ? (l.bits == 8 ? 255u : 65535u) : 9u);
          // The plain record, and one that finishes through the table.
          ExpectSamePaths(kFilters[1], src, size, records[height % 3 == 0 ? 2 : 0], rng);
        }
      }
    }
  }
}

// A de Bruijn sequence over `symbols` of the given order: read cyclically,
// every string of `order` symbols occurs once.
std::vector<int> DeBruijn(int symbols, int order) {
  std::vector<int> out, a(static_cast<size_t>(order + 1), 0);
  // Lyndon words in order, by the FKM algorithm.
  std::function<void(int, int)> grow = [&](int t, int p) {
    if (t > order) {
      if (order % p == 0) out.insert(out.end(), a.begin() + 1, a.begin() + p + 1);
      return;
    }
    a[t] = a[t - p];
    grow(t + 1, p);
    for (int j = a[t - p] + 1; j < symbols; ++j) {
      a[t] = j;
      grow(t + 1, t);
    }
  };
  grow(1, 1);
  return out;
}

// A network picks the median of every window exactly when it does so for
// every window of two values; after the columns are sorted such a window is
// the count of high samples in each of its K columns. One row of windows
// over a de Bruijn sequence of those counts meets every combination once.
TEST(SmoothDifferential, MedianNetworksOnEveryTwoValueWindow) {
  std::mt19937 rng(19);
  for (int size : {3, 5}) {
    std::vector<int> counts = DeBruijn(size + 1, size);
    ASSERT_EQ(counts.size(), static_cast<size_t>(std::pow(size + 1, size)));
    counts.insert(counts.end(), counts.begin(), counts.begin() + size - 1);  // the cyclic wrap
    for (int bits : {8, 16}) {
      TestImage src(static_cast<int>(counts.size()), size, bits);
      src.randomise(rng);
      const unsigned high = bits == 8 ? 255u : 65535u;
      for (size_t x = 0; x < counts.size(); ++x) {
        // The high samples anywhere in the column: the loop sorts it.
        std::vector<unsigned> column(static_cast<size_t>(size), 0);
        std::fill_n(column.begin(), counts[x], high);
        std::shuffle(column.begin(), column.end(), rng);
        for (int y = 0; y < size; ++y) mvtest::SetSample(src, static_cast<int>(x), y, column[static_cast<size_t>(y)]);
      }
      ExpectSamePaths(kFilters[1], src, size, Records()[0], rng);
    }
  }
}

// Images wider than one strip and taller than one band of the 8-bit
// histogram median, which takes the image strip by strip, band by band.
TEST(SmoothDifferential, MedianStripsAndBands) {
  std::mt19937 rng(13);
  const auto records = Records();
  for (int size : {6, 7, 16}) {
    TestImage src(611, 150, 8, 1, 4);
    mvtest::RandomSamples(src, rng, size == 7 ? 255 : 20);
    ExpectSamePaths(kFilters[1], src, size, records[size == 16 ? 3 : 0], rng);
  }
}

}  // namespace
