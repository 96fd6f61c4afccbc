// Features per gray value on hand-made images: the Part's cases, the
// selections returned, failures and images whose every pixel is on the edge.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "analysis_results.h"
#include "image_builder.h"
#include "mvanalisys.h"
#include "mvplatform/memblock.h"

namespace {

using namespace AnalyColor;
using analytest::Features;
using mvtest::TestImage;

// Copies the pixels first so any write into the input shows up. A failing ASSERT returns from
// Measure only, and the test goes on with whatever slots were filled.
void Measure(TestImage& img, uint32_t selection, Features& f) {
  const std::vector<uint8_t> before = img.pixels;
  ASSERT_EQ(ANALY_GetCharacteristicsByColor(&img.desc, img.data(), &selection, f.slots), 0);
  EXPECT_EQ(img.pixels, before) << "the image is only read";
}

struct Summary {
  uint32_t area;
  AnalyRegion region;
  AnalyPoint centroid;
  uint32_t outLen4, outLen8;
  AnalyPair gravity, moment1, moment2, gMoment2;
  double pAngle, gpAngle;
};

// Reads entry v of every slot, so f must come from an AllFeatures measurement; a null slot would
// be dereferenced.
Summary Of(const Features& f, int v) {
  return {f.get<uint32_t>(AreaSlot)[v],          f.get<AnalyRegion>(RegionSlot)[v],
          f.get<AnalyPoint>(GravityIntSlot)[v],  f.get<uint32_t>(OutLen4Slot)[v],
          f.get<uint32_t>(OutLen8Slot)[v],       f.get<AnalyPair>(GravitySlot)[v],
          f.get<AnalyPair>(Moment1OrgSlot)[v],   f.get<AnalyPair>(Moment2OrgSlot)[v],
          f.get<AnalyPair>(GMoment2Slot)[v],     f.get<double>(PAngleOrgSlot)[v],
          f.get<double>(GPAngleSlot)[v]};
}

void ExpectPair(const AnalyPair& p, double x, double y, const char* what) {
  EXPECT_EQ(p.x, x) << what;
  EXPECT_EQ(p.y, y) << what;
}

// Value 200 never occurs in an image filled with 7, so every array keeps its empty-value marker.
TEST(AnalyFeatures, ValueWithoutPixelsKeepsItsMarkers) {
  TestImage img(6, 4);
  img.fill(7);
  Features f;
  Measure(img, AllFeatures, f);
  const Summary s = Of(f, 200);
  EXPECT_EQ(s.area, 0u);
  EXPECT_EQ(s.region.left, INT_MAX);
  EXPECT_EQ(s.region.top, INT_MAX);
  EXPECT_EQ(s.region.right, -1);
  EXPECT_EQ(s.region.bottom, -1);
  EXPECT_EQ(s.centroid.x, -1);
  EXPECT_EQ(s.centroid.y, -1);
  EXPECT_EQ(s.outLen4, 0u);
  EXPECT_EQ(s.outLen8, 0u);
  for (const AnalyPair& p : {s.gravity, s.moment1, s.moment2, s.gMoment2}) ExpectPair(p, DBL_MAX, DBL_MAX, "marker");
  EXPECT_EQ(s.pAngle, DBL_MAX);
  EXPECT_EQ(s.gpAngle, DBL_MAX);
}

// moment2 is x², y² = 9, 25. About its own centroid a single pixel has zero second moments, so
// gpAngle is 0.
TEST(AnalyFeatures, OnePixel) {
  TestImage img(8, 8);
  img.at(3, 5) = 9;
  Features f;
  Measure(img, AllFeatures, f);
  const Summary s = Of(f, 9);
  EXPECT_EQ(s.area, 1u);
  EXPECT_EQ(s.region.left, 3);
  EXPECT_EQ(s.region.top, 5);
  EXPECT_EQ(s.region.right, 3);
  EXPECT_EQ(s.region.bottom, 5);
  EXPECT_EQ(s.centroid.x, 3);
  EXPECT_EQ(s.centroid.y, 5);
  EXPECT_EQ(s.outLen4, 1u);
  EXPECT_EQ(s.outLen8, 1u);
  ExpectPair(s.gravity, 3, 5, "gravity");
  ExpectPair(s.moment1, 3, 5, "moment1");
  ExpectPair(s.moment2, 9, 25, "moment2");
  ExpectPair(s.gMoment2, 0, 0, "gMoment2");
  EXPECT_EQ(s.gpAngle, 0);
}

// Only PAngleOrg is selected, with one pixel of 2 in a field of 1. Writing the sum of x*y as s and
// sxx - syy as d, (1,1) gives atan2(2, 0) = 90 degrees, halved to 45. (0,4) gives atan2(0, -16) =
// 180, halved to 90. (0,0) has s = d = 0 and gives 0.
TEST(AnalyFeatures, AngleOfOnePixelAboutTheOrigin) {
  const struct {
    int x, y;
    double degrees;
  } cases[] = {{1, 1, 45}, {4, 0, 0}, {0, 4, 90}, {0, 0, 0}};
  for (const auto& c : cases) {
    TestImage img(6, 6);
    img.fill(1);
    img.at(c.x, c.y) = 2;
    Features f;
    Measure(img, PAngleOrg, f);
    EXPECT_EQ(f.get<double>(PAngleOrgSlot)[2], c.degrees) << c.x << "," << c.y;
  }
}

// The horizontal run of value 5 has x offsets from the centroid of -2..2, so gMoment2 x =
// 4+1+0+1+4 = 10. The vertical run of 6 turns the angle to 90.
TEST(AnalyFeatures, RunsOfFivePixels) {
  TestImage img(10, 10);
  for (int x = 3; x <= 7; ++x) img.at(x, 2) = 5;
  for (int y = 3; y <= 7; ++y) img.at(1, y) = 6;
  Features f;
  Measure(img, AllFeatures, f);
  const Summary row = Of(f, 5);
  EXPECT_EQ(row.region.left, 3);
  EXPECT_EQ(row.region.top, 2);
  EXPECT_EQ(row.region.right, 7);
  EXPECT_EQ(row.region.bottom, 2);
  ExpectPair(row.gravity, 5, 2, "gravity");
  EXPECT_EQ(row.centroid.x, 5);
  EXPECT_EQ(row.centroid.y, 2);
  ExpectPair(row.gMoment2, 10, 0, "gMoment2");
  EXPECT_EQ(row.gpAngle, 0);
  EXPECT_EQ(Of(f, 6).gpAngle, 90);
}

// With four pixels, k = (4+1)/2 - 1 = 1, so the second pixel in each scan order is taken. x and y
// therefore come from different pixels.
TEST(AnalyFeatures, IntegerCentroidTakesTheSecondOfFourInEachScanOrder) {
  TestImage img(8, 6);
  for (auto [x, y] : {std::pair{5, 1}, {1, 2}, {6, 3}, {2, 4}}) img.at(x, y) = 4;
  Features f;
  Measure(img, GravityInt, f);
  const AnalyPoint c = f.get<AnalyPoint>(GravityIntSlot)[4];
  EXPECT_EQ(c.y, 2);  // row order: (5,1) (1,2) ...
  EXPECT_EQ(c.x, 2);  // column order: (1,2) (2,4) ...
}

// OutLen4 counts pixels with a differing neighbour on any of 8 sides, and OutLen8 only on the 4
// edge sides.
TEST(AnalyFeatures, OutlineCountsUseTheSystemsNaming) {
  TestImage img(5, 5);
  img.fill(3);
  img.at(2, 2) = 8;
  Features f;
  Measure(img, OutLen4 | OutLen8, f);
  EXPECT_EQ(f.get<uint32_t>(OutLen4Slot)[3], 24u);  // 16 on the border and all 8 around the centre
  EXPECT_EQ(f.get<uint32_t>(OutLen8Slot)[3], 20u);  // 16 on the border and the 4 edge neighbours
  EXPECT_EQ(f.get<uint32_t>(OutLen4Slot)[8], 1u);
  EXPECT_EQ(f.get<uint32_t>(OutLen8Slot)[8], 1u);
}

// In images one or two pixels thick every pixel touches the border. Each outline count must then
// equal the area.
TEST(AnalyFeatures, EveryPixelOnTheEdgeOfTightImages) {
  // Rows without padding: a neighbour read past the image would be caught.
  for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {7, 1}, {2, 2}, {2, 5}}) {
    TestImage img(w, h, 8, 1, 1);
    std::mt19937 rng(w * 10 + h);
    img.randomise(rng, {1, 2});
    Features f;
    Measure(img, OutLen4 | OutLen8 | Area, f);
    for (int v : {1, 2}) {
      EXPECT_EQ(f.get<uint32_t>(OutLen4Slot)[v], f.get<uint32_t>(AreaSlot)[v]);
      EXPECT_EQ(f.get<uint32_t>(OutLen8Slot)[v], f.get<uint32_t>(AreaSlot)[v]);
    }
  }
}

// The region array comes back whatever the selection, even with 0 or only unknown high bits. Feret
// adds no array.
TEST(AnalyFeatures, ReturnedArraysFollowTheSelection) {
  const struct {
    uint32_t selection;
    unsigned slots;  // bit per slot
  } cases[] = {
      {0, 1u << RegionSlot},
      {Feret, 1u << RegionSlot},
      {GPAngle, 1u << GPAngleSlot | 1u << RegionSlot},
      {GravityInt, 1u << GravityIntSlot | 1u << RegionSlot},
      {PAngleOrg | Area, 1u << PAngleOrgSlot | 1u << AreaSlot | 1u << RegionSlot},
      {AllFeatures, (1u << SlotCount) - 1},
      {0xFFFFF000u, 1u << RegionSlot},
  };
  TestImage img(9, 7);
  std::mt19937 rng(3);
  img.randomise(rng, {0, 1, 2});
  for (const auto& c : cases) {
    Features f;
    Measure(img, c.selection, f);
    EXPECT_EQ(f.present(), c.slots) << std::hex << c.selection;
  }
}

int g_allowed;
// Returns 0 for the first g_allowed calls and 1 after that. A nonzero return is what makes the
// allocation fail.
int FailAfterAllowed(size_t) { return g_allowed-- <= 0 ? 1 : 0; }

TEST(AnalyFeatures, FailureLeavesCallerSlots) {
  TestImage img(6, 5);
  img.fill(4);
  // Eleven arrays and the counters: every one of the twelve allocations fails once.
  for (int allowed = 0; allowed < 12; ++allowed) {
    void* slots[SlotCount];
    // Each slot is seeded with its own array's address, so any write by a failing call is seen.
    for (auto& s : slots) s = &slots;
    const uint32_t all = AllFeatures;
    g_allowed = allowed;
    MemSetFailHook(FailAfterAllowed);
    // An allocation failure returns -3 and leaves the caller's slots as they were.
    EXPECT_EQ(ANALY_GetCharacteristicsByColor(&img.desc, img.data(), &all, slots), -3) << allowed;
    MemSetFailHook(nullptr);
    for (void* s : slots) EXPECT_EQ(s, &slots);
  }
  void* slots[SlotCount] = {};
  // Null pixel data is refused with -1.
  EXPECT_EQ(ANALY_GetCharacteristicsByColor(&img.desc, nullptr, &AllFeatures, slots), -1);
}

}  // namespace
