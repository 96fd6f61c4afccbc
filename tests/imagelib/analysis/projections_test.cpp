// Projections: the Part's cases, numpy on random images, and failures that
// leave the caller's slots alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "analysis_results.h"
#include "image_builder.h"
#include "mvanalisys.h"
#include "mvplatform/memblock.h"
#include "reference_tools.h"

namespace {

using analytest::Projections;
using mvtest::TestImage;
constexpr uint32_t kAll = 0xF;

// A uniform 4 x 3 image makes each projection constant: slots 0 and 1 hold one value per column
// (count 3 = height, sum 3 x 255 = 765), and slots 2 and 3 hold one value per row (count 4 =
// width, sum 4 x 255 = 1020). The unfilled image gives zero in slot 2 as well as in the sums, so
// counts are of non-zero pixels.
TEST(AnalyProjections, UniformImages) {
  TestImage white(4, 3);
  white.fill(255);
  Projections p;
  ASSERT_EQ(ANALY_GetCharacteristicsByLocation(&white.desc, white.data(), &kAll, p.slots), 0);
  EXPECT_EQ(p.values(0, 4), std::vector<uint32_t>(4, 3));
  EXPECT_EQ(p.values(1, 4), std::vector<uint32_t>(4, 765));
  EXPECT_EQ(p.values(2, 3), std::vector<uint32_t>(3, 4));
  EXPECT_EQ(p.values(3, 3), std::vector<uint32_t>(3, 1020));

  TestImage black(4, 3);
  Projections q;
  ASSERT_EQ(ANALY_GetCharacteristicsByLocation(&black.desc, black.data(), &kAll, q.slots), 0);
  EXPECT_EQ(q.values(1, 4), std::vector<uint32_t>(4, 0));
  EXPECT_EQ(q.values(2, 3), std::vector<uint32_t>(3, 0));
}

// Only the row sums are requested. Each of the 4 rows of 5 pixels of value 2 sums to 10, and the
// three unselected slots are overwritten with null rather than left at the marker.
TEST(AnalyProjections, OnlySelectedSlotsAreFilled) {
  TestImage img(5, 4);
  img.fill(2);
  const uint32_t rowSums = AnalyLocation::VerColor;
  Projections p;
  for (void*& s : p.slots) s = reinterpret_cast<void*>(1);  // replaced on success, nulls included
  ASSERT_EQ(ANALY_GetCharacteristicsByLocation(&img.desc, img.data(), &rowSums, p.slots), 0);
  EXPECT_EQ(p.slots[0], nullptr);
  EXPECT_EQ(p.slots[1], nullptr);
  EXPECT_EQ(p.slots[2], nullptr);
  EXPECT_EQ(p.values(3, 4), std::vector<uint32_t>(4, 10));
}

int g_allowed;
// Each call decrements g_allowed and fails once the count has reached zero. With g_allowed 2 the
// first two allocations pass and the third fails; the size argument is ignored.
int FailAfterAllowed(size_t) { return g_allowed-- <= 0 ? 1 : 0; }

// For allowed 0 to 3, allocation number allowed + 1 fails. The call must return -3 and leave every
// slot at its marker, the array's own address. A null descriptor or a null selection returns -1.
TEST(AnalyProjections, FailureLeavesCallerSlots) {
  TestImage img(6, 6);
  img.fill(1);
  for (int allowed = 0; allowed < 4; ++allowed) {
    void* slots[ByLocationSlotCount];
    for (auto& s : slots) s = &slots;
    g_allowed = allowed;
    MemSetFailHook(FailAfterAllowed);
    EXPECT_EQ(ANALY_GetCharacteristicsByLocation(&img.desc, img.data(), &kAll, slots), -3);
    MemSetFailHook(nullptr);
    for (void* s : slots) EXPECT_EQ(s, &slots);
  }
  void* slots[ByLocationSlotCount] = {};
  EXPECT_EQ(ANALY_GetCharacteristicsByLocation(nullptr, img.data(), &kAll, slots), -1);
  EXPECT_EQ(ANALY_GetCharacteristicsByLocation(&img.desc, img.data(), nullptr, slots), -1);
}

// The reference concatenates its four arrays in slot order: column counts, column sums, row
// counts, row sums. Sums are taken in 64 bits and cast to uint32 before tofile writes them.
constexpr const char* kScript = R"PY(
import sys, numpy as np
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    w, h = map(int, open('%s/%d.size' % (folder, i)).read().split())
    img = np.fromfile('%s/%d.in' % (folder, i), np.uint8).reshape(h, w)
    out = [np.count_nonzero(img, axis=0), img.sum(axis=0, dtype=np.uint64),
           np.count_nonzero(img, axis=1), img.sum(axis=1, dtype=np.uint64)]
    np.concatenate([a.astype(np.uint32) for a in out]).tofile('%s/%d.out' % (folder, i))
)PY";

TEST(AnalyProjections, MatchNumpy) {
  mvtest::TempDir dir;
  std::mt19937 rng(9);
  const std::pair<int, int> sizes[] = {{37, 23}, {64, 5}, {3, 70}, {1, 1}, {129, 17}};
  std::vector<std::vector<uint32_t>> ours;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const auto [w, h] = sizes[i];
    TestImage img(w, h, 8, 1, 8);  // padding bytes are random too and must not count
    img.randomise(rng, i % 2 ? std::vector<uint8_t>{0, 0, 0, 1, 200, 255} : std::vector<uint8_t>{});
    const std::vector<uint8_t> before = img.pixels;
    Projections p;
    ASSERT_EQ(ANALY_GetCharacteristicsByLocation(&img.desc, img.data(), &kAll, p.slots), 0);
    EXPECT_EQ(img.pixels, before);
    std::vector<uint32_t> all;
    for (int slot : {0, 1, 2, 3}) {
      // Slots 0 and 1 have one entry per column and slots 2 and 3 one per row, giving the layout
      // the script writes.
      const auto v = p.values(slot, slot < 2 ? w : h);
      all.insert(all.end(), v.begin(), v.end());
    }
    ours.push_back(all);
    // The script reshapes each file to h by w bytes, so the packed pixels are written rather than
    // the padded buffer.
    mvtest::WriteBytes(dir.file(std::to_string(i) + ".in"), img.packed());
    std::ofstream(dir.file(std::to_string(i) + ".size")) << w << ' ' << h;
  }
  std::string output;
  ASSERT_EQ(mvtest::RunPython(kScript, {dir.path(), std::to_string(std::size(sizes))}, &output), 0) << output;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const auto bytes = mvtest::ReadBytes(dir.file(std::to_string(i) + ".out"));
    // The .out file holds bytes.size() / 4 uint32 values, copied back byte for byte.
    std::vector<uint32_t> ref(bytes.size() / 4);
    std::memcpy(ref.data(), bytes.data(), bytes.size());
    EXPECT_EQ(ours[i], ref) << sizes[i].first << "x" << sizes[i].second;
  }
}

}  // namespace
