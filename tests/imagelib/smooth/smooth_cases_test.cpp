// The filters' stated values and quirks, their refusals and failures, and
// the border they leave alone. Each case runs on the row loops (rows of at
// least 64 window pixels) and on the driver with the exported procedures
// (MV_GENERIC_DRIVER).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gray_samples.h"
#include "image_builder.h"
#include "mvplatform/memblock.h"
#include "mvsmooth.h"
#include "smooth_calls.h"

namespace {

using mvtest::Sample;
using mvtest::ScopedEnv;
using mvtest::SetSample;
using mvtest::TestImage;
using smoothtest::kFilters;
using smoothtest::Plain;

constexpr unsigned kSentinel = 0xA5;

TestImage Uniform(int width, int height, int bits, unsigned value) {
  TestImage img(width, height, bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetSample(img, x, y, value);
  return img;
}

// A destination of the source's format filled with the sentinel.
TestImage Sentinel(const TestImage& src) {
  TestImage dst = src;
  dst.pixels.assign(dst.pixels.size(), kSentinel);
  return dst;
}

// Random samples over the whole range of the depth.
TestImage Random(int width, int height, int bits, std::mt19937& rng) {
  TestImage img(width, height, bits);
  mvtest::RandomSamples(img, rng, bits == 8 ? 255 : 65535);
  return img;
}

unsigned SentinelSample(int bits) { return bits == 16 ? kSentinel * 0x101u : kSentinel; }

// Runs `f` once on each path; both must give `rc` and the same bytes.
TestImage RunBoth(const smoothtest::Filter& f, TestImage& src, int32_t size, const tag_POSTPROC& post,
                  int32_t rc = 0) {
  TestImage fast = Sentinel(src), generic = Sentinel(src);
  EXPECT_EQ(f(&src.desc, fast.data(), src.data(), size, &post), rc);
  {
    ScopedEnv on("MV_GENERIC_DRIVER", "1");
    EXPECT_EQ(f(&src.desc, generic.data(), src.data(), size, &post), rc);
  }
  EXPECT_EQ(fast.pixels, generic.pixels);
  return fast;
}

// Every sample inside the border of size / 2 equals `value`; the border
// keeps the sentinel.
void ExpectInsideAndBorder(const TestImage& dst, int32_t size, unsigned value, const std::string& what) {
  const int h = size / 2;
  const unsigned sentinel = SentinelSample(dst.desc.bitsPerSample);
  for (int y = 0; y < dst.desc.height; ++y) {
    for (int x = 0; x < dst.desc.width; ++x) {
      const bool inside = x >= h && x < dst.desc.width - h && y >= h && y < dst.desc.height - h;
      ASSERT_EQ(Sample(dst, x, y), inside ? value : sentinel) << what << " at " << x << "," << y;
    }
  }
}

TEST(SmoothCases, UniformBoxAverageAndItsRoundingQuirk) {
  // The total times the rounded reciprocal of size^2, truncated: 49 * (1/49)
  // stays below 1 (values from Python's float64).
  struct Case {
    int size;
    unsigned value, expected;
  };
  const Case cases[] = {{3, 100, 100}, {7, 1, 0},  {7, 5, 5},   {7, 100, 99}, {27, 1, 0},
                        {27, 5, 5},    {29, 1, 0}, {29, 5, 4},  {29, 100, 99}, {1, 77, 77}};
  for (int bits : {8, 16}) {
    for (const Case& c : cases) {
      TestImage src = Uniform(100, 35, bits, c.value);
      TestImage dst = RunBoth(SMOOTH_AverageFilter, src, c.size, Plain());
      ExpectInsideAndBorder(dst, c.size, c.expected, "size " + std::to_string(c.size));
    }
  }
}

TEST(SmoothCases, BoxAverageGainWrapsUnlessClipped) {
  TestImage src = Uniform(80, 9, 8, 200);
  tag_POSTPROC post = Plain();
  post.DoLinear = 1;
  post.Gain = 2.0;
  ExpectInsideAndBorder(RunBoth(SMOOTH_AverageFilter, src, 3, post), 3, 400 % 256, "wrapped");
  post.DoClip = 1;
  ExpectInsideAndBorder(RunBoth(SMOOTH_AverageFilter, src, 3, post), 3, 255, "clipped");
  // The caller's offset counts although its linear step was off.
  post = Plain();
  post.Offset = 10.0;
  ExpectInsideAndBorder(RunBoth(SMOOTH_AverageFilter, src, 3, post), 3, 210, "offset");
}

TEST(SmoothCases, SizeOneAverageIsTheImageTimesTheGain) {
  std::mt19937 rng(3);
  TestImage src(77, 5, 8);
  mvtest::RandomSamples(src, rng, 255);
  tag_POSTPROC post = Plain();
  post.DoLinear = 1;
  post.Gain = 2.0;
  TestImage dst = RunBoth(SMOOTH_AverageFilter, src, 1, post);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 77; ++x) ASSERT_EQ(Sample(dst, x, y), (2 * Sample(src, x, y)) & 0xFF);
}

TEST(SmoothCases, GaussianWithSigmaZeroIsTheBoxAverage) {
  std::mt19937 rng(4);
  for (int bits : {8, 16}) {
    TestImage src = Random(85, 21, bits, rng);
    for (int size : {3, 4, 7}) {
      auto flat = [](const tag_IMAGEDESC* d, void* o, void* i, int32_t s, const tag_POSTPROC* p) {
        return SMOOTH_GaussianFilter(d, o, i, 0.0, s, p);
      };
      EXPECT_EQ(RunBoth(flat, src, size, Plain()).pixels, RunBoth(SMOOTH_AverageFilter, src, size, Plain()).pixels)
          << bits << " bits, size " << size;
    }
  }
}

TEST(SmoothCases, RankValuesOfOneWindow) {
  TestImage src(3, 3, 8);
  for (int i = 0; i < 9; ++i) SetSample(src, i % 3, i / 3, static_cast<unsigned>(9 - i));
  EXPECT_EQ(Sample(RunBoth(SMOOTH_MedianFilter, src, 3, Plain()), 1, 1), 5u);
  EXPECT_EQ(Sample(RunBoth(SMOOTH_MinimumFilter, src, 3, Plain()), 1, 1), 1u);
  EXPECT_EQ(Sample(RunBoth(SMOOTH_MaximumFilter, src, 3, Plain()), 1, 1), 9u);

  // 0, 65535 and seven times 1000.
  TestImage wide = Uniform(3, 3, 16, 1000);
  SetSample(wide, 0, 0, 0);
  SetSample(wide, 2, 2, 65535);
  EXPECT_EQ(Sample(RunBoth(SMOOTH_MedianFilter, wide, 3, Plain()), 1, 1), 1000u);
}

TEST(SmoothCases, SinglePointUnderTheRankFilters) {
  for (int bits : {8, 16}) {
    const unsigned top = bits == 8 ? 255 : 65535;
    TestImage src = Uniform(80, 8, bits, 0);
    SetSample(src, 40, 3, top);
    for (auto f : {SMOOTH_MedianFilter, SMOOTH_MinimumFilter, SMOOTH_MaximumFilter}) {
      TestImage dst = RunBoth(f, src, 3, Plain());
      for (int y = 1; y < 7; ++y) {
        for (int x = 1; x < 79; ++x) {
          const bool block = f == SMOOTH_MaximumFilter && x >= 39 && x <= 41 && y >= 2 && y <= 4;
          ASSERT_EQ(Sample(dst, x, y), block ? top : 0u) << bits << " bits at " << x << "," << y;
        }
      }
    }
  }
}

TEST(SmoothCases, ConstantResultNormalisesToTheTop) {
  for (int bits : {8, 16}) {
    TestImage src = Uniform(71, 10, bits, 40);
    tag_POSTPROC post = Plain();
    post.DoNormal = 1;
    for (const auto& f : kFilters) {
      ExpectInsideAndBorder(RunBoth(f.run, src, 3, post), 3, bits == 8 ? 255 : 65535, f.name);
    }
  }
}

TEST(SmoothCases, ClipAppliesTheMaximumFirst) {
  // ClipMin above ClipMax: every value ends as ClipMin.
  std::mt19937 rng(6);
  for (int bits : {8, 16}) {
    TestImage src = Random(83, 14, bits, rng);
    tag_POSTPROC post = Plain();
    post.DoClip = 1;
    post.ClipMax = 100.0;
    post.ClipMin = 200.0;
    for (const auto& f : kFilters) ExpectInsideAndBorder(RunBoth(f.run, src, 3, post), 3, 200, f.name);
  }
}

TEST(SmoothCases, NormalisationSpansTheDestinationRange) {
  // A ramp: the extremes of every filter's result map to 0 and the top.
  for (int bits : {8, 16}) {
    TestImage src(90, 9, bits);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 90; ++x) SetSample(src, x, y, static_cast<unsigned>(x * 7 + y));
    tag_POSTPROC post = Plain();
    post.DoNormal = 1;
    for (const auto& f : kFilters) {
      TestImage dst = RunBoth(f.run, src, 5, post);
      unsigned low = ~0u, high = 0;
      for (int y = 2; y < 7; ++y) {
        for (int x = 2; x < 88; ++x) {
          low = std::min(low, Sample(dst, x, y));
          high = std::max(high, Sample(dst, x, y));
        }
      }
      EXPECT_EQ(low, 0u) << f.name;
      EXPECT_EQ(high, bits == 8 ? 255u : 65535u) << f.name;
    }
  }
}

TEST(SmoothCases, RefusalsLeaveTheDestinationUnchanged) {
  const tag_POSTPROC post = Plain();
  for (const auto& f : kFilters) {
    // Another depth.
    TestImage twelve(10, 10, 16);
    twelve.desc.bitsPerSample = twelve.desc.bitsPerSample2 = 12;
    TestImage dst = Sentinel(twelve);
    EXPECT_EQ(f.run(&twelve.desc, dst.data(), twelve.data(), 3, &post), -1) << f.name;
    EXPECT_EQ(dst.pixels, Sentinel(twelve).pixels) << f.name;
    // Sizes below 1, as a WinSize from the file may give.
    TestImage src = Uniform(10, 10, 8, 9);
    for (int32_t size : {0, -1, -7, INT32_MIN}) {
      dst = Sentinel(src);
      EXPECT_EQ(f.run(&src.desc, dst.data(), src.data(), size, &post), -1) << f.name << " size " << size;
      EXPECT_EQ(dst.pixels, Sentinel(src).pixels) << f.name;
    }
    // Missing arguments.
    EXPECT_EQ(f.run(nullptr, dst.data(), src.data(), 3, &post), -1) << f.name;
    EXPECT_EQ(f.run(&src.desc, dst.data(), src.data(), 3, nullptr), -1) << f.name;
  }
}

TEST(SmoothCases, ImageSmallerThanTheWindowIsLeftAlone) {
  for (const auto& f : kFilters) {
    for (int bits : {8, 16}) {
      TestImage src = Uniform(4, 9, bits, 3);
      TestImage dst = RunBoth(f.run, src, 5, Plain());
      EXPECT_EQ(dst.pixels, Sentinel(src).pixels) << f.name;
      // A huge size allocates nothing either.
      EXPECT_EQ(f.run(&src.desc, dst.data(), src.data(), INT32_MAX, &smoothtest::kPlainRecord), 0) << f.name;
    }
  }
}

TEST(SmoothCases, EvenSizesReachFurtherToTheTopLeft) {
  // A single point at (40, 5): a 4 x 4 maximum covers offsets -2 .. +1, so
  // the point shows at x = 39 .. 42, y = 4 .. 7.
  for (int bits : {8, 16}) {
    TestImage src = Uniform(80, 12, bits, 0);
    SetSample(src, 40, 5, 200);
    TestImage dst = RunBoth(SMOOTH_MaximumFilter, src, 4, Plain());
    for (int y = 2; y < 10; ++y)
      for (int x = 2; x < 78; ++x)
        ASSERT_EQ(Sample(dst, x, y), x >= 39 && x <= 42 && y >= 4 && y <= 7 ? 200u : 0u) << x << "," << y;
    // The Gaussian builds the weights of that window only (an even size
    // once wrote past its weights).
    RunBoth(smoothtest::Gaussian13, src, 4, Plain());
    RunBoth(smoothtest::Gaussian13, src, 2, Plain());
  }
}

int FailAll(size_t) { return 1; }
int FailLarge(size_t bytes) { return bytes >= 200000 ? 1 : 0; }

TEST(SmoothCases, OutOfMemoryReturnsMinusThreeAndWritesNothing) {
  std::mt19937 rng(5);
  for (int bits : {8, 16}) {
    TestImage src = Random(90, 40, bits, rng);
    for (const auto& f : kFilters) {
      for (const char* path : {"fast", "generic"}) {
        std::unique_ptr<ScopedEnv> generic;
        if (std::string(path) == "generic") generic = std::make_unique<ScopedEnv>("MV_GENERIC_DRIVER", "1");
        TestImage dst = Sentinel(src);
        MemSetFailHook(FailAll);
        const int32_t rc = f.run(&src.desc, dst.data(), src.data(), 5, &smoothtest::kPlainRecord);
        MemSetFailHook(nullptr);
        EXPECT_EQ(rc, -3) << f.name << " " << path;
        EXPECT_EQ(dst.pixels, Sentinel(src).pixels) << f.name << " " << path;
      }
    }
  }
}

TEST(SmoothCases, RankCountsComeFromTheHeap) {
  // The generic rank filters take their 256 KB of counts from the memory
  // blocks: refusing large blocks makes them fail cleanly.
  ScopedEnv generic("MV_GENERIC_DRIVER", "1");
  TestImage src = Uniform(20, 20, 8, 1);
  for (auto f : {SMOOTH_MedianFilter, SMOOTH_MinimumFilter, SMOOTH_MaximumFilter}) {
    TestImage dst = Sentinel(src);
    MemSetFailHook(FailLarge);
    EXPECT_EQ(f(&src.desc, dst.data(), src.data(), 3, &smoothtest::kPlainRecord), -3);
    MemSetFailHook(nullptr);
    EXPECT_EQ(dst.pixels, Sentinel(src).pixels);
  }
}

}  // namespace
