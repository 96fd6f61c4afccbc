// Every row loop of the library against the neighbourhood driver with the
// exported procedures (MV_GENERIC_DRIVER), in each vector build, on random
// images of both depths: identical bytes and results.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "gray_samples.h"
#include "image_builder.h"
#include "mvsmooth.h"

namespace {

using mvtest::ScopedEnv;
using mvtest::TestImage;
using Filter = std::function<int32_t(const tag_IMAGEDESC*, void*, void*, int32_t, const tag_POSTPROC*)>;

struct NamedFilter {
  const char* name;
  Filter run;
};

const NamedFilter kFilters[] = {
    {"average", SMOOTH_AverageFilter},
    {"median", SMOOTH_MedianFilter},
    {"minimum", SMOOTH_MinimumFilter},
    {"maximum", SMOOTH_MaximumFilter},
    {"gaussian", [](const tag_IMAGEDESC* d, void* o, void* i, int32_t s,
                    const tag_POSTPROC* p) { return SMOOTH_GaussianFilter(d, o, i, 1.3, s, p); }},
};

tag_POSTPROC Plain() {
  tag_POSTPROC p{};
  p.Gain = 1.0;
  p.ClipMax = 255.0;
  return p;
}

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
                           std::to_string(src.desc.bitsPerSample);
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

TEST(SmoothDifferential, EveryFilterSizeAndRecord) {
  std::mt19937 rng(7);
  const auto records = Records();
  for (int bits : {8, 16}) {
    for (const auto& filter : kFilters) {
      for (int size : {1, 2, 3, 4, 5, 6, 7, 9, 16}) {
        for (const auto& post : records) {
          const int width = 20 + static_cast<int>(rng() % 120), height = 12 + static_cast<int>(rng() % 12);
          TestImage src(width, height, bits, 1, 1 + static_cast<int>(rng() % 8));
          // Small value ranges give the medians many ties.
          mvtest::RandomSamples(src, rng, rng() % 2 ? (bits == 8 ? 255u : 65535u) : 9u);
          ExpectSamePaths(filter, src, size, post, rng);
        }
      }
    }
  }
}

}  // namespace
