/*
 * Tests the DIB helpers that work on memory blocks: palette length by depth, GetDibInfo,
 * ReadDibHeader and DuplicateBlock. Blocks come from MemAlloc with only the header's geometry
 * filled in. Lock counts are checked after each call to show which helpers leave the block locked.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mvimage/mvimage.h"

namespace {

// A packed 8-bit DIB block of the given size with biSizeImage and biClrUsed left 0.
HMEMBLOCK MakeDibBlock(int width, int height, int bitCount) {
  const int entries = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
  // Rows round up to whole 32-bit words: 7 px × 4 bits = 28 bits gives 4 bytes.
  const int stride = (width * bitCount + 31) / 32 * 4;
  HMEMBLOCK block = MemAlloc(40 + 4 * entries + stride * height);
  auto* h = static_cast<BITMAPINFOHEADER*>(MemLock(block));
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = static_cast<uint16_t>(bitCount);
  // The block is returned unlocked, so the lock counts the tests check start at 0.
  MemUnlock(block);
  return block;
}

// The palette length follows biBitCount alone: 2, 16 or 256 entries, and 0 for deeper and unknown
// depths.
TEST(DibHelpers, PaletteEntriesByBitCount) {
  BITMAPINFOHEADER h{};
  const int expected[][2] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0}, {2, 0}};
  for (const auto& e : expected) {
    h.biBitCount = static_cast<uint16_t>(e[0]);
    h.biClrUsed = 7;  // never consulted
    EXPECT_EQ(DibPaletteEntries(&h), e[1]);
    EXPECT_EQ(DibPaletteBytes(&h), 4 * e[1]);
  }
}

TEST(DibHelpers, GetDibInfoLocksAndFillsGivenOuts) {
  HMEMBLOCK block = MakeDibBlock(7, 3, 4);
  int32_t w = 0, h = 0, stride = 0;
  BITMAPINFOHEADER* header = nullptr;
  uint8_t* bits = nullptr;
  ASSERT_EQ(GetDibInfo(block, &w, &h, &stride, &header, &bits), 0);
  // GetDibInfo leaves the block locked; each call adds one lock, as the count of 2 below shows.
  EXPECT_EQ(MemLockCount(block), 1);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(stride, 4);
  // The bits follow the header and 16 four-byte entries: 40 + 64 = 104.
  EXPECT_EQ(bits - reinterpret_cast<uint8_t*>(header), 40 + 64);
  EXPECT_EQ(DibWidth(header), 7);
  EXPECT_EQ(DibHeight(header), 3);
  EXPECT_EQ(GetDibInfo(block, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(MemLockCount(block), 2);
  EXPECT_EQ(GetDibInfo(nullptr, &w, nullptr, nullptr, nullptr, nullptr), -1);
  HMEMBLOCK tiny = MemAlloc(12);
  // A 12-byte block is too small for a 40-byte header and is refused.
  EXPECT_EQ(GetDibInfo(tiny, &w, nullptr, nullptr, nullptr, nullptr), -1);
  MemFree(tiny);
  MemFree(block);
}

TEST(DibHelpers, ReadDibHeaderFillsImageSizeAndColoursUsed) {
  HMEMBLOCK block = MakeDibBlock(5, 3, 24);
  BITMAPINFOHEADER h;
  // Returns 1 on success and 0 for a null block, and leaves no lock behind. biSizeImage is
  // computed as stride × height: 15 bytes pad to 16, so 3 × 16 = 48.
  ASSERT_EQ(ReadDibHeader(block, &h), 1);
  EXPECT_EQ(h.biSizeImage, 3u * 16u);
  EXPECT_EQ(h.biClrUsed, 0u);
  EXPECT_EQ(MemLockCount(block), 0);
  MemFree(block);
  block = MakeDibBlock(5, 3, 8);
  static_cast<BITMAPINFOHEADER*>(MemLock(block))->biClrUsed = 12;
  ASSERT_EQ(ReadDibHeader(block, &h), 1);
  // A nonzero biClrUsed in the block is kept as it is.
  EXPECT_EQ(h.biClrUsed, 12u);
  EXPECT_EQ(h.biSizeImage, 3u * 8u);
  MemFree(block);
  EXPECT_EQ(ReadDibHeader(nullptr, &h), 0);
}

TEST(DibHelpers, DuplicateBlockCopiesEveryByteUnlocked) {
  HMEMBLOCK block = MemAlloc(100);
  auto* p = static_cast<uint8_t*>(MemLock(block));
  for (int i = 0; i < 100; ++i) p[i] = static_cast<uint8_t>(i * 7);
  // The copy starts unlocked, and the source's lock count is untouched.
  HMEMBLOCK copy = DuplicateBlock(block);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(MemLockCount(copy), 0);
  EXPECT_EQ(MemLockCount(block), 1);
  ASSERT_EQ(MemSize(copy), 100u);
  EXPECT_EQ(std::memcmp(MemLock(copy), p, 100), 0);
  MemFree(copy);
  // A hook that returns 1 fails every allocation, so the copy returns null.
  MemSetFailHook([](size_t) { return 1; });
  EXPECT_EQ(DuplicateBlock(block), nullptr);
  MemSetFailHook(nullptr);
  EXPECT_EQ(DuplicateBlock(nullptr), nullptr);
  MemFree(block);
}

}  // namespace
