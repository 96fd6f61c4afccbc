/*
 * Checks COLOR_GetHistgram, which allocates one count table per channel and hands each back
 * locked. It also reports the level count, 256 or 65536, and the number of distinct values in each
 * channel. Histogram makes the call once and releases the tables it received. Counts are compared
 * with numpy.bincount and with the exported counting procedures run under RunRowDriver on a
 * tag_HISTDATA. An allocation hook checks that refusals allocate nothing, that a failed allocation
 * gives -3 with the outputs untouched, and that a missing pair table leaves the counts unchanged.
 */
#include <gtest/gtest.h>

#include "generic_run.h"
#include "mvplatform/memblock.h"
#include "numpy_ref.h"

using colortest::RunRowDriver;
using mvtest::TestImage;

namespace {

// Holds the call's return code and outputs; a table left null belongs to a channel the image
// lacks.
struct Histogram {
  int32_t rc = 0;
  uint32_t* table[4] = {};
  int32_t levels = 0;
  int32_t distinct[4] = {};

  explicit Histogram(TestImage& image) {
    rc = COLOR_GetHistgram(&image.desc, image.data(), &table[0], &table[1], &table[2], &table[3], &levels, distinct);
  }
  // Each returned table is unlocked once, matching the single lock it arrives with, before its
  // block is freed.
  ~Histogram() {
    for (uint32_t* t : table) {
      if (t == nullptr) continue;
      HMEMBLOCK block = MemHandle(t);
      MemUnlock(block);
      MemFree(block);
    }
  }
  // Copies levels entries, so it is only valid for a channel whose table is non-null.
  std::vector<uint32_t> counts(int channel) const { return {table[channel], table[channel] + levels}; }
};

// A default 1 x 1 image is 8-bit gray, so it gets one table of 256 counts with a single 1 at value
// 7. Channels 1 to 3 get no table and a distinct count of 0.
TEST(Histogram, OnePixel) {
  TestImage image(1, 1);
  image.at(0, 0) = 7;
  Histogram h(image);
  ASSERT_EQ(h.rc, 0);
  EXPECT_EQ(h.levels, 256);
  std::vector<uint32_t> expected(256);
  expected[7] = 1;
  EXPECT_EQ(h.counts(0), expected);
  EXPECT_EQ(h.distinct[0], 1);
  for (int c = 1; c < 4; ++c) {
    EXPECT_EQ(h.table[c], nullptr);
    EXPECT_EQ(h.distinct[c], 0);
  }
  // The caller receives the table locked once.
  EXPECT_EQ(MemLockCount(MemHandle(h.table[0])), 1);
}

// Zeroing sample 3 of all 9 x 4 = 36 pixels puts 36 in entry 0 of table 3 and makes its distinct
// count 1.
TEST(Histogram, CmykWithoutBlack) {
  std::mt19937 rng(31);
  TestImage image = colortest::RandomImage(rng, 9, 4, 8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) colortest::SetSample(image, x, y, 3, 0);
  Histogram h(image);
  ASSERT_EQ(h.rc, 0);
  EXPECT_EQ(h.table[3][0], 36u);
  EXPECT_EQ(h.distinct[3], 1);
}

struct Variant {
  int bits, channels;
  RasterPixelProc proc;
};
const Variant kVariants[] = {{8, 1, COLOR_Count8Proc},   {8, 3, COLOR_Count24Proc},  {8, 4, COLOR_Count32Proc},
                             {16, 1, COLOR_Count16Proc}, {16, 3, COLOR_Count48Proc}, {16, 4, COLOR_Count64Proc}};

// Counts and distinct counts against numpy.bincount; channel 0 is memory
// sample 2 of a colour pixel, the image stays as it was.
TEST(Histogram, MatchesNumpy) {
  std::mt19937 rng(37);
  std::vector<TestImage> images;
  std::vector<uint8_t> got;
  for (const Variant& v : kVariants) {
    // 16-bit samples from a narrow range so that counts repeat.
    TestImage& image = images.emplace_back(colortest::RandomImage(rng, 45, 13, v.bits, v.channels));
    // Each sample becomes 40000 plus its value modulo 300, so at most 300 of the 65536 levels
    // occur.
    if (v.bits == 16) {
      for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 45; ++x)
          for (int s = 0; s < v.channels; ++s)
            colortest::SetSample(image, x, y, s, 40000 + colortest::SampleAt(image, x, y, s) % 300);
    }
    const auto before = image.pixels;
    Histogram h(image);
    ASSERT_EQ(h.rc, 0);
    EXPECT_EQ(image.pixels, before);
    EXPECT_EQ(h.levels, v.bits == 16 ? 65536 : 256);
    for (int c = 0; c < 4; ++c) {
      // A table exists exactly for the channels the image has.
      ASSERT_EQ(h.table[c] != nullptr, c < v.channels) << c;
      if (h.table[c] == nullptr) {
        EXPECT_EQ(h.distinct[c], 0);
        continue;
      }
      const auto counts = h.counts(c);
      // For each channel this appends the bytes of levels uint32 counts and then the int32
      // distinct count, the layout the script builds from '<u4' counts and a '<i4' count.
      got.insert(got.end(), reinterpret_cast<const uint8_t*>(counts.data()),
                 reinterpret_cast<const uint8_t*>(counts.data() + counts.size()));
      const int32_t distinct = h.distinct[c];
      got.insert(got.end(), reinterpret_cast<const uint8_t*>(&distinct),
                 reinterpret_cast<const uint8_t*>(&distinct + 1));
    }
  }
  // Gray reads sample 0 and colour channel c reads memory sample [2, 1, 0, 3][c]. Each channel's
  // counts must add up to w x h.
  const auto expected = colortest::NumpyReference(R"(
levels = 1 << bits
order = [0] if ch == 1 else [2, 1, 0, 3][:ch]
parts = []
for sample in order:
    counts = np.bincount(src[..., sample].ravel(), minlength=levels).astype('<u4')
    assert counts.sum() == w * h
    parts.append(counts.tobytes() + np.array([np.count_nonzero(counts)], '<i4').tobytes())
out = np.frombuffer(b''.join(parts), np.uint8)
)",
                                                  colortest::Pointers(images));
  EXPECT_EQ(got, expected);
}

// The row loops against the counting procedures under the driver: short
// rows, long rows of scattered values, long rows with runs, and 8-bit gray
// images large enough to be counted in pairs (odd width: a pixel left over
// in each row).
TEST(Histogram, RowLoopsMatchTheProcedures) {
  std::mt19937 rng(41);
  struct Size {
    int width, height;
    bool runs;
  };
  for (const Variant& v : kVariants) {
    std::vector<Size> sizes = {{1, 7, false}, {33, 7, false}, {200, 7, false}, {200, 7, true}};
    if (v.bits == 8 && v.channels == 1) sizes.insert(sizes.end(), {{1023, 513, false}, {1024, 512, true}});
    for (const Size& size : sizes) {
      TestImage image = colortest::RandomImage(rng, size.width, size.height, v.bits, v.channels);
      if (size.runs) {
        // Raw bytes repeat 3, 3, 3, 3, 3, 4, 4, 4, 4, 4 over the whole buffer, including padding
        // and both bytes of 16-bit samples, which gives long runs of equal values.
        for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(3 + i / 5 % 2);
      }
      Histogram fast(image);
      ASSERT_EQ(fast.rc, 0);
      tag_HISTDATA generic{};
      generic.levels = fast.levels;
      // The driver counts into zeroed tables owned here, with the same level count as the entry
      // point's.
      std::vector<std::vector<uint32_t>> tables(4);
      for (int c = 0; c < v.channels; ++c) {
        tables[c].assign(fast.levels, 0);
        generic.table[c] = tables[c].data();
      }
      // The image is passed as both destination and source; the procedure counts into generic.
      ASSERT_EQ(RunRowDriver(image.desc, image.data(), image.desc, image.data(), v.proc, &generic), 0);
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(fast.distinct[c], generic.distinct[c]);
        if (c < v.channels) {
          EXPECT_EQ(fast.counts(c), tables[c]) << v.bits << "x" << v.channels << " channel " << c;
        }
      }
    }
  }
}

int gAllocations = 0;
int gFailAt = 0;
// Counts every allocation and fails only the one whose number equals gFailAt. gFailAt 0 never
// matches, because the count is 1 after the first call.
int CountingHook(size_t) { return ++gAllocations == gFailAt; }

// The refused layouts are depths 4 and 12, colour types 1 and 7, type 5 with three channels, and
// 16-bit type 3 with one channel. Outputs are preset to a non-null sentinel and -7, and the hook
// counts allocations so that none may be attempted.
TEST(Histogram, RefusalsAllocateNothingAndTouchNoOutput) {
  struct Case {
    int bits, colourType, channels;
  } cases[] = {{4, 0, 1}, {12, 3, 3}, {8, 1, 1}, {8, 7, 4}, {8, 5, 3}, {16, 3, 1}};
  for (const Case& c : cases) {
    TestImage image(4, 2, 8, 4);
    image.desc.bitsPerSample = static_cast<uint16_t>(c.bits);
    image.desc.colourType = static_cast<uint16_t>(c.colourType);
    image.desc.channels = static_cast<uint16_t>(c.channels);
    uint32_t* sentinel = reinterpret_cast<uint32_t*>(&gAllocations);
    uint32_t* tables[4] = {sentinel, sentinel, sentinel, sentinel};
    int32_t levels = -7;
    int32_t distinct[4] = {-7, -7, -7, -7};
    gAllocations = 0;
    gFailAt = 0;
    MemSetFailHook(CountingHook);
    EXPECT_EQ(
        COLOR_GetHistgram(&image.desc, image.data(), &tables[0], &tables[1], &tables[2], &tables[3], &levels, distinct),
        -1);
    MemSetFailHook(nullptr);
    EXPECT_EQ(gAllocations, 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(tables[k], sentinel);
      EXPECT_EQ(distinct[k], -7);
    }
    EXPECT_EQ(levels, -7);
  }
}

// Each allocation of a CMYK image failing in turn: -3, nothing handed out,
// everything allocated released (the leak checker sees the rest).
TEST(Histogram, OutOfMemory) {
  TestImage image(3, 3, 16, 4);
  for (int failAt = 1; failAt <= 4; ++failAt) {
    uint32_t* tables[4] = {};
    int32_t levels = -7;
    int32_t distinct[4] = {-7, -7, -7, -7};
    gAllocations = 0;
    gFailAt = failAt;
    MemSetFailHook(CountingHook);
    EXPECT_EQ(
        COLOR_GetHistgram(&image.desc, image.data(), &tables[0], &tables[1], &tables[2], &tables[3], &levels, distinct),
        -3);
    MemSetFailHook(nullptr);
    // The count equals failAt, so no allocation is attempted after the one that fails.
    EXPECT_EQ(gAllocations, failAt);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(tables[k], nullptr);
      EXPECT_EQ(distinct[k], -7);
    }
    EXPECT_EQ(levels, -7);
  }
}

// Without memory for the pair table a large gray image is counted pixel by pixel.
TEST(Histogram, PairTableMissing) {
  std::mt19937 rng(43);
  TestImage image = colortest::RandomImage(rng, 1023, 513, 8, 1);
  gAllocations = 0;
  gFailAt = 2;  // table 0 first, then the pair table
  MemSetFailHook(CountingHook);
  Histogram fast(image);
  MemSetFailHook(nullptr);
  ASSERT_EQ(fast.rc, 0);
  // There are two attempts: table 0, then the pair table, which fails and is not retried. The call
  // still returns 0, and its counts must equal COLOR_Count8Proc's.
  EXPECT_EQ(gAllocations, 2);
  std::vector<uint32_t> counts(256);
  tag_HISTDATA generic{};
  generic.table[0] = counts.data();
  generic.levels = 256;
  ASSERT_EQ(RunRowDriver(image.desc, image.data(), image.desc, image.data(), COLOR_Count8Proc, &generic), 0);
  EXPECT_EQ(fast.counts(0), counts);
  EXPECT_EQ(fast.distinct[0], generic.distinct[0]);
}

}  // namespace
