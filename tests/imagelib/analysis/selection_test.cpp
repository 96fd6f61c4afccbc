// The selection closure and the allocation and release of the result arrays.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "analysis_results.h"
#include "mvanalisys.h"
#include "mvplatform/memblock.h"

namespace {

using namespace AnalyColor;

// Each case pairs a selection word with its expected closure, and dependencies chain. GPAngle
// pulls in GMoment2, which pulls in Gravity, which pulls in Area and Moment1Org. Bits outside the
// features, such as 0xF0000000, pass through.
TEST(AnalySelection, ClosureAddsWhatEachFeatureNeeds) {
  const struct {
    uint32_t word, closed;
  } cases[] = {
      {0, 0},
      {Feret, Feret | Region},
      {GPAngle, GPAngle | GMoment2 | Gravity | Area | Moment1Org},
      {GMoment2, GMoment2 | Gravity | Area | Moment1Org},
      {Gravity, Gravity | Area | Moment1Org},
      {GravityInt, GravityInt | Area},
      {PAngleOrg, PAngleOrg | Moment2Org},
      {Moment2Org | OutLen4 | OutLen8, Moment2Org | OutLen4 | OutLen8},
      {AllFeatures, AllFeatures},
      {0xF0000000u | Feret, 0xF0000000u | Feret | Region},
  };
  for (const auto& c : cases) {
    uint32_t word = c.word;
    const int32_t added = ANALY_GetSelectionToGetIntermediateValue(&word);
    EXPECT_EQ(word, c.word) << "Get leaves the word alone";
    // Get returns the bits the closure adds plus every input bit under the mask 0xFFFFF000, and
    // leaves the word unchanged. For the case with 0xF0000000 set, those four bits appear in the
    // return value as well as in the closed word.
    EXPECT_EQ(static_cast<uint32_t>(added), (c.closed & ~c.word) | (c.word & 0xFFFFF000u)) << std::hex << c.word;
    // Add applies the same closure to the word in place and returns 0.
    EXPECT_EQ(ANALY_AddSelectionToGetIntermediateValue(&word), 0);
    EXPECT_EQ(word, c.closed) << std::hex << c.word;
  }
}

// Allocating every feature gives SlotCount arrays of FeatureBytes(i) bytes each, each already
// locked once. Every entry holds its no-pixel value: Area and OutLen8 are 0, and Region is
// inverted, with left and top at INT_MAX and right and bottom at -1. GravityInt is (-1, -1), and
// every floating feature is DBL_MAX. Every 85th level is sampled.
TEST(AnalyBuffers, FeatureArraysStartAtTheirNoPixelMarkers) {
  void* slots[SlotCount] = {};
  const uint32_t all = AllFeatures;
  ASSERT_EQ(ANALY_AllocByColorBuffer(&all, slots), 0);
  for (int i = 0; i < SlotCount; ++i) {
    ASSERT_NE(slots[i], nullptr) << i;
    HMEMBLOCK block = MemHandle(slots[i]);
    EXPECT_EQ(MemSize(block), analytest::FeatureBytes(i)) << i;
    EXPECT_EQ(MemLockCount(block), 1) << i;
  }
  for (int v = 0; v < GrayLevels; v += 85) {
    EXPECT_EQ(static_cast<uint32_t*>(slots[AreaSlot])[v], 0u);
    const AnalyRegion r = static_cast<AnalyRegion*>(slots[RegionSlot])[v];
    EXPECT_EQ(r.left, INT_MAX);
    EXPECT_EQ(r.top, INT_MAX);
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, -1);
    EXPECT_EQ(static_cast<AnalyPoint*>(slots[GravityIntSlot])[v].x, -1);
    EXPECT_EQ(static_cast<AnalyPoint*>(slots[GravityIntSlot])[v].y, -1);
    EXPECT_EQ(static_cast<uint32_t*>(slots[OutLen8Slot])[v], 0u);
    for (int slot : {GravitySlot, Moment1OrgSlot, Moment2OrgSlot, GMoment2Slot}) {
      EXPECT_EQ(static_cast<AnalyPair*>(slots[slot])[v].x, DBL_MAX);
      EXPECT_EQ(static_cast<AnalyPair*>(slots[slot])[v].y, DBL_MAX);
    }
    EXPECT_EQ(static_cast<double*>(slots[PAngleOrgSlot])[v], DBL_MAX);
    EXPECT_EQ(static_cast<double*>(slots[GPAngleSlot])[v], DBL_MAX);
  }
  EXPECT_EQ(ANALY_FreeByColorBuffer(slots), 0);
  // Freeing resets every slot to null.
  for (void* s : slots) EXPECT_EQ(s, nullptr);
}

// Each bit alone allocates only its own slot, and Feret allocates none. Slot numbers do not follow
// bit order: GravityInt is slot 2, OutLen4 slot 3, Gravity slot 5. present() is read as a mask of
// the filled slots.
TEST(AnalyBuffers, EachBitHasItsSlot) {
  const struct {
    uint32_t bit;
    int slot;  // -1: no array
  } table[] = {{Area, 0},       {Region, 1},     {Feret, -1},      {GravityInt, 2}, {Gravity, 5},     {OutLen4, 3},
               {OutLen8, 4},    {Moment1Org, 6}, {Moment2Org, 7},  {PAngleOrg, 9},  {GMoment2, 8},    {GPAngle, 10}};
  for (const auto& t : table) {
    analytest::Features f;
    ASSERT_EQ(ANALY_AllocByColorBuffer(&t.bit, f.slots), 0);
    EXPECT_EQ(f.present(), t.slot < 0 ? 0u : 1u << t.slot) << std::hex << t.bit;

    // Freeing selectively by every other bit leaves it; by its own bit frees it.
    const uint32_t others = ~t.bit;
    ANALY_FreeByColorBufferSelectively(&others, f.slots);
    EXPECT_EQ(f.present(), t.slot < 0 ? 0u : 1u << t.slot);
    ANALY_FreeByColorBufferSelectively(&t.bit, f.slots);
    EXPECT_EQ(f.present(), 0u);
  }
}

int g_allowed;
// Each call decrements g_allowed and fails once the count has reached zero, so the first g_allowed
// allocations pass.
int FailAfterAllowed(size_t) { return g_allowed-- <= 0 ? 1 : 0; }

// When the allocation after the first allowed ones fails, the call returns -3. The arrays already
// allocated stay in their slots, so the number of filled slots equals allowed.
TEST(AnalyBuffers, AllocationStopsAtTheFirstFailure) {
  const uint32_t all = AllFeatures;
  for (int allowed = 0; allowed < SlotCount; ++allowed) {
    analytest::Features f;
    g_allowed = allowed;
    MemSetFailHook(FailAfterAllowed);
    EXPECT_EQ(ANALY_AllocByColorBuffer(&all, f.slots), -3);
    MemSetFailHook(nullptr);
    EXPECT_EQ(__builtin_popcount(f.present()), allowed);
  }
}

// The centroid counter buffer is allocated only when GravityInt is selected. Without that bit the
// output stays null, and with a null output pointer the call still returns 0. The buffer is 1024
// bytes and is zero over its first GrayLevels counters.
TEST(AnalyBuffers, CentroidCounters) {
  uint32_t* counters = nullptr;
  const uint32_t without = AllFeatures & ~GravityInt;
  EXPECT_EQ(ANALY_AllocByColorWorkBuffer(&without, &counters), 0);
  EXPECT_EQ(counters, nullptr);
  EXPECT_EQ(ANALY_AllocByColorWorkBuffer(&GravityInt, nullptr), 0);

  ASSERT_EQ(ANALY_AllocByColorWorkBuffer(&GravityInt, &counters), 0);
  ASSERT_NE(counters, nullptr);
  EXPECT_EQ(MemSize(MemHandle(counters)), 1024u);
  for (int v = 0; v < GrayLevels; ++v) EXPECT_EQ(counters[v], 0u);
  EXPECT_EQ(ANALY_FreeByColorWorkBuffer(&counters), 0);
  EXPECT_EQ(counters, nullptr);
  // Freeing a buffer that is already null returns 0.
  EXPECT_EQ(ANALY_FreeByColorWorkBuffer(&counters), 0);

  MemSetFailHook([](size_t) { return 1; });
  // A failed allocation returns -3 and leaves the pointer null.
  EXPECT_EQ(ANALY_AllocByColorWorkBuffer(&GravityInt, &counters), -3);
  MemSetFailHook(nullptr);
  EXPECT_EQ(counters, nullptr);
}

// For a 7 x 5 image, slots 0 and 1 hold one uint32 per column (7 x 4 = 28 bytes) and slots 2 and 3
// one per row (5 x 4 = 20 bytes). Each bit allocates only its own slot, and the slot is
// zero-filled.
TEST(AnalyBuffers, ProjectionArraysBySelection) {
  using namespace AnalyLocation;
  const struct {
    uint32_t bit;
    int slot;
    size_t bytes;  // image 7 x 5
  } table[] = {{HorNum, 0, 28}, {HorColor, 1, 28}, {VerNum, 2, 20}, {VerColor, 3, 20}};
  for (const auto& t : table) {
    analytest::Projections p;
    ASSERT_EQ(ANALY_AllocByLocationBuffer(&t.bit, p.slots, 7, 5), 0);
    for (int i = 0; i < ByLocationSlotCount; ++i) {
      if (i != t.slot) {
        EXPECT_EQ(p.slots[i], nullptr);
        continue;
      }
      ASSERT_NE(p.slots[i], nullptr);
      EXPECT_EQ(MemSize(MemHandle(p.slots[i])), t.bytes);
      EXPECT_EQ(p.values(i, static_cast<int>(t.bytes / 4)), std::vector<uint32_t>(t.bytes / 4, 0));
    }
  }
  void* slots[ByLocationSlotCount] = {};
  const uint32_t all = 0xF;
  MemSetFailHook([](size_t) { return 1; });
  EXPECT_EQ(ANALY_AllocByLocationBuffer(&all, slots, 7, 5), -3);
  MemSetFailHook(nullptr);
  // After a failed allocation, the null-initialised slots can still be passed to free, which
  // returns 0.
  EXPECT_EQ(ANALY_FreeByLocationBuffer(slots), 0);
}

}  // namespace
