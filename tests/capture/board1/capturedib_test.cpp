/*
 * Checks CaptureDib, which allocates one memory block holding a 40-byte BITMAPINFOHEADER followed
 * directly by zeroed bottom-up rows. It exposes the bits while it owns the block and gives the
 * block up, unlocked, through Release. After that the caller owns the block and must free it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "capturedib.h"
#include "mvplatform/memblock.h"

namespace {

TEST(CaptureDib, CreateMakesAPackedDibWithItsBitsBehindTheHeader) {
  CaptureDib dib;
  ASSERT_EQ(dib.Create(640, 480, 24), 0);
  const BITMAPINFOHEADER h = dib.Header();
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 640);
  EXPECT_EQ(h.biHeight, 480);  // bottom-up rows
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, BI_RGB);
  EXPECT_EQ(h.biSizeImage, 921600u);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(h.biClrUsed, 0u);
  // 640 * 3 = 1920 is already a multiple of four, so there is no padding.
  EXPECT_EQ(dib.Stride(), 1920);
  uint8_t* bits = dib.GetBits();
  HMEMBLOCK block = dib.Release();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(MemLockCount(block), 0);  // handed over unlocked
  EXPECT_EQ(MemSize(block), 40u + 921600u);
  auto* bytes = static_cast<uint8_t*>(MemLock(block));
  EXPECT_EQ(bits, bytes + 40);  // no palette
  BITMAPINFOHEADER stored;
  std::memcpy(&stored, bytes, sizeof stored);
  EXPECT_EQ(std::memcmp(&stored, &h, sizeof stored), 0);
  for (size_t i = 40; i < MemSize(block); ++i) ASSERT_EQ(bytes[i], 0) << i;
  MemFree(block);
  // After Release the object owns nothing, and a second Release gives nullptr.
  EXPECT_FALSE(dib.IsAllocated());
  EXPECT_EQ(dib.Release(), nullptr);
}

TEST(CaptureDib, RowsArePaddedToFourBytes) {
  CaptureDib dib;
  ASSERT_EQ(dib.Create(5, 3, 24), 0);
  // 5 * 3 = 15 is padded to 16, and 16 * 3 rows = 48.
  EXPECT_EQ(dib.Stride(), 16);
  EXPECT_EQ(dib.Header().biSizeImage, 48u);
  ASSERT_EQ(dib.Create(5, 3, 32), 0);  // the previous block is released
  // 5 * 4 = 20 needs no padding.
  EXPECT_EQ(dib.Stride(), 20);
}

TEST(CaptureDib, BadSizesAndNoMemoryAreRefused) {
  CaptureDib dib;
  for (auto [w, h, bits] : {std::tuple{0, 480, 24}, {640, -1, 24}, {640, 480, 8}, {640, 480, 16},
                            {1 << 30, 1 << 30, 32}}) {
    // Only 24 and 32 bits are accepted. A 2^30 square at 32 bits is refused for its size, and no
    // refusal leaves a block behind.
    EXPECT_EQ(dib.Create(w, h, bits), -1) << w << "x" << h << "x" << bits;
    EXPECT_FALSE(dib.IsAllocated());
  }
  MemSetFailHook([](size_t) { return 1; });
  EXPECT_EQ(dib.Create(640, 480, 24), -1);
  MemSetFailHook(nullptr);
  EXPECT_FALSE(dib.IsAllocated());
  // Flipping without a block fails.
  EXPECT_EQ(dib.FlipVertical(), -1);
}

TEST(CaptureDib, FlipVerticalSwapsEveryPairOfRows) {
  for (int height : {480, 5}) {
    CaptureDib dib;
    ASSERT_EQ(dib.Create(640, height, 24), 0);
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < dib.Stride(); ++i) dib.GetBits()[y * dib.Stride() + i] = static_cast<uint8_t>(y + i);
    ASSERT_EQ(dib.FlipVertical(), 0);
    // With the odd height 5, the middle row stays in place.
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < dib.Stride(); ++i)
        ASSERT_EQ(dib.GetBits()[y * dib.Stride() + i], static_cast<uint8_t>(height - 1 - y + i))
            << "height " << height << " row " << y;
  }
}

}  // namespace
