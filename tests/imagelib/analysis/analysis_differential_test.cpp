// The row loops, in their widest and their SSE2 build, against the engine's
// row and column drivers with the exported procedures (MV_GENERIC_DRIVER
// set): identical result arrays, bit for bit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "analysis_results.h"
#include "image_builder.h"
#include "mvanalisys.h"
#include "scoped_env.h"

namespace {

using analytest::Features;
using analytest::Projections;
using mvtest::TestImage;

using mvtest::ScopedEnv;

// Each value is also an index into the test's result arrays: got[0] is the generic driver's
// result, and the other paths are checked against it.
enum class Path { kGeneric, kWide, kSse2 };

// The generic path sets MV_GENERIC_DRIVER=1 and the SSE2 path sets MV_SIMD=sse2. The wide path
// runs with the environment untouched. Each ScopedEnv lives only in its branch, around run(). An
// ASSERT that fails inside run returns from the lambda only, not from the test.
template <class Run>
void OnPath(Path path, Run run) {
  if (path == Path::kGeneric) {
    ScopedEnv on("MV_GENERIC_DRIVER", "1");
    run();
  } else if (path == Path::kSse2) {
    ScopedEnv narrow("MV_SIMD", "sse2");
    run();
  } else {
    run();
  }
}

// Value sets range from none given to the two extremes, and on to a set where 0 is listed five
// times beside one 9.
const std::vector<std::vector<uint8_t>> kValueSets = {{}, {0, 255}, {0, 1, 2, 3}, {0, 0, 0, 0, 0, 9}};

TEST(AnalyDifferential, Projections) {
  std::mt19937 rng(31);
  for (int w : {1, 3, 4, 7, 8, 9, 31, 33, 64, 100})
    for (int h : {1, 2, 5})
      for (const auto& values : kValueSets)
        for (uint32_t selection : {0xFu, 0x1u, 0x6u, 0x8u, 0x0u}) {
          TestImage img(w, h, 8, 1, 1 + static_cast<int>(rng() % 8));
          img.randomise(rng, values);
          // Each path's slots are concatenated, each followed by a 0/1 presence flag. A slot
          // returned on one path but null on another therefore fails the comparison even when its
          // values would be empty.
          std::vector<uint32_t> got[3];
          for (Path path : {Path::kGeneric, Path::kWide, Path::kSse2}) {
            Projections p;
            OnPath(path, [&] {
              ASSERT_EQ(ANALY_GetCharacteristicsByLocation(&img.desc, img.data(), &selection, p.slots), 0);
            });
            // Slots 0 and 1 hold one entry per column (w) and the others one per row (h).
            for (int slot = 0; slot < ByLocationSlotCount; ++slot) {
              const auto v = p.values(slot, slot < 2 ? w : h);
              got[int(path)].insert(got[int(path)].end(), v.begin(), v.end());
              got[int(path)].push_back(p.slots[slot] != nullptr);
            }
          }
          EXPECT_EQ(got[1], got[0]) << w << "x" << h << " selection " << selection;
          // The SSE2 build must match the generic driver as well as the widest build does.
          EXPECT_EQ(got[2], got[0]) << w << "x" << h << " selection " << selection << " sse2";
        }
}

TEST(AnalyDifferential, ProjectionsAcrossColumnTilesAndRowBlocks) {
  // Wider than one tile of 2048 columns and taller than a block of 255 rows,
  // bright enough that narrower accumulators would overflow.
  std::mt19937 rng(34);
  // With {255} every pixel is 255, which makes the column sums exact and as large as they can get.
  for (const auto& values : {std::vector<uint8_t>{255}, std::vector<uint8_t>{0, 254, 255}}) {
    TestImage img(4133, 530, 8, 1, 4);
    img.randomise(rng, values);
    const uint32_t all = 0xF;
    std::vector<uint32_t> got[3];
    for (Path path : {Path::kGeneric, Path::kWide, Path::kSse2}) {
      Projections p;
      OnPath(path, [&] { ASSERT_EQ(ANALY_GetCharacteristicsByLocation(&img.desc, img.data(), &all, p.slots), 0); });
      for (int slot = 0; slot < ByLocationSlotCount; ++slot) {
        const auto v = p.values(slot, slot < 2 ? img.desc.width : img.desc.height);
        got[int(path)].insert(got[int(path)].end(), v.begin(), v.end());
      }
    }
    EXPECT_EQ(got[1], got[0]);
    EXPECT_EQ(got[2], got[0]);
    // Slot 0 has 4133 entries, so index 4133 is the first entry of slot 1. With 530 rows of 255 it
    // must be 135150, which is past 16 bits.
    if (values.size() == 1) {
      EXPECT_EQ(got[1][4133], 530u * 255u) << "first column sum";
    }
  }
}

// Compares only the generic and wide paths. Each slot contributes its FeatureBytes-sized bytes and
// a presence flag, so arrays and selections must both match.
void ExpectSameFeatures(TestImage& img, uint32_t selection, const std::string& what) {
  std::vector<uint8_t> got[2];
  for (Path path : {Path::kGeneric, Path::kWide}) {
    Features f;
    OnPath(path, [&] { ASSERT_EQ(ANALY_GetCharacteristicsByColor(&img.desc, img.data(), &selection, f.slots), 0); });
    for (int slot = 0; slot < AnalyColor::SlotCount; ++slot) {
      const auto b = f.bytes(slot);
      got[int(path)].insert(got[int(path)].end(), b.begin(), b.end());
      got[int(path)].push_back(f.slots[slot] != nullptr);
    }
  }
  EXPECT_EQ(got[1], got[0]) << what;
}

TEST(AnalyDifferential, Features) {
  std::mt19937 rng(32);
  for (int w : {1, 2, 3, 17, 40})
    for (int h : {1, 2, 3, 13})
      for (const auto& values : kValueSets) {
        TestImage img(w, h, 8, 1, 1 + static_cast<int>(rng() % 8));
        img.randomise(rng, values);
        // The selections are all features, a single one, GravityInt with bit 0x20 added, and a
        // random 12-bit mask.
        for (uint32_t selection : {AnalyColor::AllFeatures, AnalyColor::GPAngle, AnalyColor::GravityInt | 0x20u,
                                   static_cast<uint32_t>(rng() & 0xFFF)})
          ExpectSameFeatures(img, selection, std::to_string(w) + "x" + std::to_string(h));
      }
}

// 16-bit gray and 3- and 4-channel 8-bit images. Only generic against wide is checked, on every
// feature.
TEST(AnalyDifferential, OtherDepthsTakeTheDrivers) {
  std::mt19937 rng(33);
  for (auto [bits, channels] : {std::pair{16, 1}, {8, 3}, {8, 4}}) {
    TestImage img(13, 7, bits, channels);
    img.randomise(rng, {0, 1, 2});
    ExpectSameFeatures(img, AnalyColor::AllFeatures, "depth");
  }
}

}  // namespace
