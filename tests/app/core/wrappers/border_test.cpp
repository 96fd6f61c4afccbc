// Border methods of the neighbourhood wrappers on the rank filters.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "movra_image_builder.h"
#include "mvplatform/memblock.h"
#include "mvwrappers/wrappers.h"
#include "reference_tools.h"

namespace {

// Pairs a scipy.ndimage function name with the record passed to FnRankFilter. The name is written
// into cases.txt and looked up with getattr by the Python check, so it must spell a real
// scipy.ndimage function.
struct RankKind {
  const char* name;  // scipy.ndimage filter
  tag_RANKPRM record;
};
const RankKind kRanks[] = {
    {"median_filter", {0, 0, 1}},
    {"minimum_filter", {0, 0, 2}},
    {"maximum_filter", {1, 0, 2}},
};

// The Python script reshapes every case to (9, 13), so these sizes and the script must change
// together.
constexpr int kWidth = 13, kHeight = 9;

// Every other option field stays zero from value-initialisation; only the window size and border
// method are set.
tag_OPTCOMMON Common(int method, int n) {
  tag_OPTCOMMON c{};
  c.WinSize = n;
  c.BorderMethod = method;
  return c;
}

// Runs the rank filter the way the document does: destination = a copy of the source.
int RunRank(const RankKind& kind, CMovraImg& dst, const CMovraImg& src, int method, int n) {
  // The destination starts as a copy of the source, so it already has the source's size and depth
  // when the filter runs.
  dst = src;
  const tag_OPTCOMMON common = Common(method, n);
  return FnRankFilter(&dst, &src, &common, &kind.record);
}

// True for the frame of depth n. For example, with n = 2 on 13 x 9, columns 0, 1, 11, 12 and rows
// 0, 1, 7, 8 are border.
bool InBorder(int x, int y, int n) { return x < n || y < n || x >= kWidth - n || y >= kHeight - n; }

TEST(BorderMethods, EveryMethodDepthAndRankFilter) {
  // A fixed seed makes the cases, and any failing stem, reproducible.
  std::mt19937 rng(7);
  mvtest::TempDir dir;
  std::ofstream list(dir.file("cases.txt"));
  int cases = 0;
  for (int bits : {8, 16}) {
    CMovraImg src;
    const auto samples = mvtest::RandomSamples(rng, kWidth * kHeight, bits == 8 ? 256 : 65536);
    mvtest::MakeMovraImage(src, kWidth, kHeight, bits, 1, samples);
    for (const RankKind& kind : kRanks)
      for (int n : {1, 2}) {
        // Method 4 first: its interior is the reference for the other methods.
        CMovraImg mirrored;
        // Method 4 is run first because its whole output is checked against scipy's 'reflect'
        // mode. Its interior is then the expected interior for every other method.
        ASSERT_EQ(RunRank(kind, mirrored, src, 4, n), 0);
        ASSERT_EQ(mirrored.GetDesc().width, kWidth);
        ASSERT_EQ(mirrored.GetDesc().height, kHeight);
        EXPECT_EQ(mvtest::SamplesOf(src), samples) << "the source stays as it was";
        const auto reference = mvtest::SamplesOf(mirrored);
        const std::string stem = dir.file(std::to_string(cases++));
        // Writes the low byte and then, for 16 bits, the high byte. This matches the '<u2'
        // little-endian dtype the script reads. For 8 bits only the low byte is written, matching
        // uint8.
        auto bytesOf = [&](const std::vector<uint16_t>& v) {
          std::vector<uint8_t> out;
          for (uint16_t s : v) {
            out.push_back(static_cast<uint8_t>(s));
            if (bits == 16) out.push_back(static_cast<uint8_t>(s >> 8));
          }
          return out;
        };
        mvtest::WriteBytes(stem + ".in", bytesOf(samples));
        mvtest::WriteBytes(stem + ".out", bytesOf(reference));
        // The last field is the window side 2n+1: 3 for n = 1 and 5 for n = 2.
        list << stem << ' ' << kind.name << ' ' << bits << ' ' << 2 * n + 1 << '\n';

        const uint16_t top = bits == 8 ? 255 : 65535;
        // Indexed by method. Methods 1, 2 and 3 fill the border with 0, the middle level and the
        // top level. Entry 0 is never read, because method 0 keeps the source.
        const uint16_t fills[] = {0, 0, static_cast<uint16_t>(bits == 8 ? 127 : 32767), top};
        for (int method : {0, 1, 2, 3, 5}) {
          SCOPED_TRACE(std::string(kind.name) + " bits " + std::to_string(bits) + " n " + std::to_string(n) +
                       " method " + std::to_string(method));
          CMovraImg dst;
          ASSERT_EQ(RunRank(kind, dst, src, method, n), 0);
          const auto got = mvtest::SamplesOf(dst);
          for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
              const size_t i = static_cast<size_t>(y) * kWidth + x;
              // Methods other than 1-3 keep the source on the border.
              const uint16_t border = method >= 1 && method <= 3 ? fills[method] : samples[i];
              // Border pixels must equal the fill or the source sample. Interior pixels must match
              // the mirrored run, so every method agrees with method 4 away from the frame.
              ASSERT_EQ(got[i], InBorder(x, y, n) ? border : reference[i]) << x << "," << y;
            }
        }
      }
  }
  list.close();
  std::string output;
  // The script recomputes each case with the named filter in 'reflect' mode and prints the lines
  // that differ. It exits 1 if any do, and that printout is attached to the failure.
  const int status = mvtest::RunPython(R"(
import sys, numpy as np, scipy.ndimage as ndi
bad = []
for line in open(sys.argv[1]):
    stem, name, bits, size = line.split()
    dt = np.uint8 if bits == '8' else np.dtype('<u2')
    a = np.fromfile(stem + '.in', dtype=dt).reshape(9, 13)
    got = np.fromfile(stem + '.out', dtype=dt).reshape(9, 13)
    want = getattr(ndi, name)(a, size=int(size), mode='reflect')
    if not np.array_equal(got, want):
        bad.append(line.strip())
print('\n'.join(bad))
sys.exit(1 if bad else 0)
)",
                                       {dir.file("cases.txt")}, &output);
  EXPECT_EQ(status, 0) << output;
  // 2 depths x 3 filters x 2 depths of frame = 12 cases.
  EXPECT_EQ(cases, 12);
}

TEST(BorderMethods, MirrorWiderThanTheImageFailsBeforeTheLibrary) {
  CMovraImg src, dst;
  mvtest::MakeMovraImage(src, 4, 20, 8, 1);
  // A frame of 5 on a 4-pixel-wide image gives -1, and the source keeps its width.
  EXPECT_EQ(RunRank(kRanks[0], dst, src, 4, 5), -1);
  EXPECT_EQ(src.GetDesc().width, 4);
}

// Small blocks are the library's work areas; images are larger.
int FailSmallBlocks(size_t bytes) { return bytes < 512; }

TEST(BorderMethods, FailingLibraryWithMirrorLeavesTheSourceAsItWas) {
  std::mt19937 rng(3);
  CMovraImg src, dst;
  const auto samples = mvtest::RandomSamples(rng, 30 * 20, 256);
  mvtest::MakeMovraImage(src, 30, 20, 8, 1, samples);
  dst = src;
  const tag_OPTCOMMON common = Common(4, 2);
  const tag_AVEPRM gaussian{1, 0, 1.0};
  // Allocations under 512 bytes fail. The 30 x 20 8-bit samples (600 bytes) are above the limit,
  // so only the smaller blocks fail.
  MemSetFailHook(&FailSmallBlocks);
  const int rc = FnSmooth(&dst, &src, &common, &gaussian);
  // Cleared at once so that later allocations in this process are not failed.
  MemSetFailHook(nullptr);
  // The failure comes back as -3, while the source keeps its size and samples even with the mirror
  // method.
  EXPECT_EQ(rc, -3);
  EXPECT_EQ(src.GetDesc().width, 30);
  EXPECT_EQ(src.GetDesc().height, 20);
  EXPECT_EQ(mvtest::SamplesOf(src), samples);
}

TEST(BorderMethods, RankFilterCodesWithoutACall) {
  CMovraImg src, dst;
  mvtest::MakeMovraImage(src, 8, 8, 8, 1);
  const tag_OPTCOMMON common = Common(0, 1);
  const tag_RANKPRM explicitRank{0, 3, 0}, unknown{0, 0, 7};
  dst = src;
  // Each record is rejected with its own code: -4 for one and -1 for the other.
  EXPECT_EQ(FnRankFilter(&dst, &src, &common, &explicitRank), -4);
  EXPECT_EQ(FnRankFilter(&dst, &src, &common, &unknown), -1);
}

}  // namespace
