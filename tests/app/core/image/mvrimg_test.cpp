/*
 * Exercises CMvrImg, a DIB held in one movable memory block whose layout is a 40-byte header, a
 * palette and then padded rows, with a descriptor (GetDesc, also reachable through pDesc) kept
 * alongside. Create builds plain DIBs with a gray ramp palette and bottom-up rows, while CreateEx
 * builds working images from bits per sample and a colour type, mapping them onto a DIB bit count
 * and width. Most checks compare MemSize of the block and the GetBits offset against that layout.
 * Across the tests, -1 marks a refused argument, -2 an operation on a container without an image
 * and -3 a failed allocation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"
#include "image_test_util.h"

namespace {

using imgtest::FailAllocations;
using imgtest::FillPattern;

// pDesc must point at the same descriptor GetDesc returns, and pHandle at a handle that is still
// null.
TEST(CMvrImg, NewContainerIsEmptyWithZeroDescriptor) {
  CMvrImg img;
  EXPECT_FALSE(img.HasImage());
  EXPECT_EQ(img.GetBits(), nullptr);
  tag_IMAGEDESC zero{};
  EXPECT_EQ(std::memcmp(&img.GetDesc(), &zero, sizeof zero), 0);
  EXPECT_EQ(img.pDesc, &img.GetDesc());
  EXPECT_EQ(*img.pHandle, nullptr);
}

TEST(CMvrImg, CreateMakesDibWithGrayRamp) {
  struct Case { int bitCount, entries, stride; };
  // For width 11, rows pad to 4 bytes: 1 bit gives 11 bits, so 2 bytes and then 4; 4 bits give 6
  // bytes, so 8; 24 bits give 33, so 36. An 8-bit image therefore takes 40 + 1024 + 3 * 12 = 1100
  // bytes.
  for (const Case& c : {Case{1, 2, 4}, Case{4, 16, 8}, Case{8, 256, 12}, Case{24, 0, 36}, Case{32, 0, 44}}) {
    CMvrImg img;
    ASSERT_EQ(img.Create(11, 3, c.bitCount), 0);
    const BITMAPINFOHEADER* h = img.GetHeader();
    EXPECT_EQ(h->biBitCount, c.bitCount);
    EXPECT_EQ(h->biSizeImage, static_cast<uint32_t>(3 * c.stride));
    EXPECT_EQ(MemSize(img.GetHandle()), static_cast<size_t>(40 + 4 * c.entries + 3 * c.stride));
    EXPECT_EQ(img.GetBits() - reinterpret_cast<uint8_t*>(img.GetHeader()), 40 + 4 * c.entries);
    EXPECT_EQ(img.GetDesc().bottomUp, 1);
    EXPECT_EQ(img.GetDesc().stride, c.bitCount == 32 ? 44 : c.stride);
    if (c.entries) {
      RGBQUAD last;
      ASSERT_EQ(img.GetPaletteEntry(c.entries - 1, &last), 0);
      EXPECT_EQ(last.rgbRed, 255);
      EXPECT_TRUE(img.IsGrayPalette());
    }
  }
}

TEST(CMvrImg, CreateExWorkingImages) {
  struct Case { int width, bits, colour, stride, biWidth, bitCount, palette; };
  // 16-bit samples become a DIB twice as wide: 5 RGB pixels at 16 bits are written as 10 pixels at
  // 24 bits, 30 bytes padded to 32. 16-bit gray is 10 8-bit pixels (stride 12), and its block is
  // sized for 65536 palette entries.
  for (const Case& c : {Case{1, 8, 0, 4, 1, 8, 256}, Case{3, 8, 3, 12, 3, 24, 0},
                        Case{5, 16, 3, 32, 10, 24, 0}, Case{5, 16, 0, 12, 10, 8, 65536},
                        Case{3, 8, 5, 12, 3, 32, 0}, Case{3, 16, 5, 24, 6, 32, 0}}) {
    CMvrImg img;
    ASSERT_EQ(img.CreateEx(c.width, 2, c.bits, c.colour, 0), 0);
    SCOPED_TRACE(testing::Message() << c.width << " px " << c.bits << " bits colour " << c.colour);
    EXPECT_EQ(img.GetDesc().stride, c.stride);
    EXPECT_EQ(img.GetDesc().bottomUp, 0);
    EXPECT_EQ(img.GetHeader()->biWidth, c.biWidth);
    EXPECT_EQ(img.GetHeader()->biBitCount, c.bitCount);
    EXPECT_EQ(MemSize(img.GetHandle()), static_cast<size_t>(40 + 4 * c.palette + 2 * c.stride));
    // Rows start behind the palette the header implies.
    const int headerEntries = c.bitCount == 8 ? 256 : 0;
    // Even when the block holds a 65536-entry palette, GetBits sits only 256 entries past the
    // header.
    EXPECT_EQ(img.GetBits() - reinterpret_cast<uint8_t*>(img.GetHeader()), 40 + 4 * headerEntries);
  }
  CMvrImg gray16;
  ASSERT_EQ(gray16.CreateEx(4, 4, 16, 0, 1), 0);
  EXPECT_EQ(gray16.GetDesc().bottomUp, 1);
  // A 16-bit gray image answers a palette query with -2, the same code an empty container gives.
  EXPECT_EQ(gray16.GetPaletteEntry(0, nullptr), -2);
}

// The oversized cases exceed the limit by a wide margin: 70000 * 70000 * 3 is about 14.7 GB. A
// refused Resize leaves the descriptor width unchanged.
TEST(CMvrImg, NonPositiveAndOversizedSizesAreRefused) {
  CMvrImg img;
  EXPECT_EQ(img.Create(0, 5, 8), -1);
  EXPECT_EQ(img.Create(5, -1, 8), -1);
  EXPECT_EQ(img.Create(5, 5, 0), -1);
  EXPECT_EQ(img.Create(70000, 70000, 24), -1);
  EXPECT_EQ(img.CreateEx(0, 5, 8, 0, 0), -1);
  EXPECT_EQ(img.CreateEx(70000, 70000, 16, 5, 0), -1);
  EXPECT_EQ(img.CreateEx(5, 5, 5, 3, 0), -1);  // a 16-bit DIB has no row rule
  EXPECT_EQ(img.CreateEx(5, 5, 12, 0, 0), -1);
  EXPECT_FALSE(img.HasImage());
  EXPECT_EQ(img.Resize(4, 4), -2);
  ASSERT_EQ(img.CreateEx(4, 4, 8, 0, 0), 0);
  EXPECT_EQ(img.Resize(0, 4), -1);
  EXPECT_EQ(img.Resize(50000, 50000), -1);
  EXPECT_EQ(img.GetDesc().width, 4);
}

// Both calls fail while FailAllocations lives, and neither one leaves a block behind.
TEST(CMvrImg, AllocationFailureGivesMinus3AndEmpty) {
  CMvrImg img;
  {
    FailAllocations fail;
    EXPECT_EQ(img.Create(4, 4, 8), -3);
    EXPECT_EQ(img.CreateEx(4, 4, 8, 0, 0), -3);
  }
  EXPECT_FALSE(img.HasImage());
}

// A copy gets its own block, locked once and holding the same rows at the same offset. Three rows
// of 16 bytes are 5 RGB pixels (15 bytes) padded.
TEST(CMvrImg, CopyDuplicatesAndFailedCopyIsEmpty) {
  CMvrImg src;
  ASSERT_EQ(src.CreateEx(5, 3, 8, 3, 0), 0);
  FillPattern(src);
  CMvrImg dst;
  ASSERT_EQ(dst.Copy(src), 0);
  ASSERT_TRUE(dst.HasImage());
  EXPECT_NE(dst.GetHandle(), src.GetHandle());
  EXPECT_EQ(MemLockCount(dst.GetHandle()), 1);
  EXPECT_EQ(std::memcmp(&dst.GetDesc(), &src.GetDesc(), sizeof(tag_IMAGEDESC)), 0);
  EXPECT_EQ(std::memcmp(dst.GetBits(), src.GetBits(), 3 * 16), 0);
  EXPECT_EQ(dst.GetBits() - reinterpret_cast<uint8_t*>(dst.GetHeader()),
            src.GetBits() - reinterpret_cast<uint8_t*>(src.GetHeader()));
  CMvrImg copied(src);
  EXPECT_TRUE(copied.HasImage());
  // Copying a container onto itself keeps its image.
  ASSERT_EQ(dst.Copy(dst), 0);
  EXPECT_TRUE(dst.HasImage());
  {
    FailAllocations fail;
    EXPECT_EQ(dst.Copy(src), -3);
  }
  // A failed copy empties the target and also clears its descriptor.
  EXPECT_FALSE(dst.HasImage());
  EXPECT_EQ(dst.GetDesc().width, 0);
  // A source without a block gives its descriptor and no block.
  CMvrImg empty;
  *empty.pDesc = src.GetDesc();
  ASSERT_EQ(dst.Copy(empty), 0);
  EXPECT_FALSE(dst.HasImage());
  EXPECT_EQ(dst.GetDesc().width, 5);
}

// The old image is 3 rows of stride 4, or 12 bytes. After the resize, those 12 bytes open the new
// block unchanged, so Resize keeps the bytes as one flat run and does not lay them out again row
// by row. 7 * 8 = 56 gives biSizeImage.
TEST(CMvrImg, ResizeKeepsDescriptorFieldsAndBytesAndSurvivesFailure) {
  CMvrImg img;
  ASSERT_EQ(img.CreateEx(3, 3, 8, 0, 1), 0);
  FillPattern(img);
  std::vector<uint8_t> before(img.GetBits(), img.GetBits() + 12);
  ASSERT_EQ(img.Resize(7, 7), 0);
  EXPECT_EQ(img.GetDesc().width, 7);
  EXPECT_EQ(img.GetDesc().stride, 8);
  EXPECT_EQ(img.GetDesc().bottomUp, 1);
  EXPECT_EQ(img.GetHeader()->biWidth, 7);
  EXPECT_EQ(img.GetHeader()->biSizeImage, 56u);
  EXPECT_EQ(MemLockCount(img.GetHandle()), 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), img.GetBits()));
  EXPECT_TRUE(img.IsGrayPalette());
  {
    FailAllocations fail;
    EXPECT_EQ(img.Resize(20, 20), -3);
  }
  // A failed resize keeps the old block, its single lock, its bytes and its header.
  EXPECT_EQ(img.GetDesc().width, 7);
  EXPECT_EQ(MemLockCount(img.GetHandle()), 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), img.GetBits()));
  EXPECT_EQ(img.GetHeader()->biWidth, 7);
}

TEST(CMvrImg, AttachAdoptsValidBlocksAndRefusesBadOnes) {
  CMvrImg maker;
  ASSERT_EQ(maker.Create(6, 2, 4), 0);
  // Detach hands back the block still locked once, and the test drops that lock itself.
  HMEMBLOCK block = maker.Detach();
  EXPECT_FALSE(maker.HasImage());
  EXPECT_EQ(MemLockCount(block), 1);
  MemUnlock(block);

  CMvrImg img;
  ASSERT_EQ(img.Attach(block), 0);
  EXPECT_EQ(img.GetDesc().bitsPerSample, 4);
  EXPECT_EQ(img.GetDesc().colourType, 1);
  EXPECT_EQ(img.GetDesc().bottomUp, 1);
  // A 4-bit DIB has a 16-entry palette, or 64 bytes.
  EXPECT_EQ(img.GetBits() - reinterpret_cast<uint8_t*>(img.GetHeader()), 40 + 64);
  HMEMBLOCK back = img.Detach();
  EXPECT_EQ(back, block);
  MemUnlock(block);

  EXPECT_EQ(img.Attach(nullptr), -1);
  auto* h = static_cast<BITMAPINFOHEADER*>(MemLock(block));
  const BITMAPINFOHEADER good = *h;
  h->biHeight = 3;  // rows beyond the block
  MemUnlock(block);
  // A refused Attach leaves the block with no locks and the container empty.
  EXPECT_EQ(img.Attach(block), -1);
  EXPECT_EQ(MemLockCount(block), 0);
  EXPECT_FALSE(img.HasImage());
  for (int32_t height : {0, -2}) {
    *static_cast<BITMAPINFOHEADER*>(MemLock(block)) = good;
    static_cast<BITMAPINFOHEADER*>(MemLock(block))->biHeight = height;
    MemUnlock(block);
    MemUnlock(block);
    EXPECT_EQ(img.Attach(block), -1);
  }
  MemFree(block);
  HMEMBLOCK tiny = MemAlloc(20);
  // A 20-byte block cannot hold the 40-byte header.
  EXPECT_EQ(img.Attach(tiny), -1);
  MemFree(tiny);
}

TEST(CMvrImg, PaletteChecks) {
  CMvrImg img;
  RGBQUAD q{};
  EXPECT_EQ(img.GetPaletteEntry(0, &q), -2);
  ASSERT_EQ(img.CreateEx(2, 2, 8, 0, 0), 0);
  EXPECT_EQ(img.GetPaletteEntry(256, &q), -1);
  EXPECT_EQ(img.GetPaletteEntry(-1, &q), -1);
  EXPECT_EQ(img.SetPaletteEntry(-1, q), -1);
  EXPECT_EQ(img.SetPaletteEntry(256, q), -1);
  // RGBQUAD stores blue, green, red, reserved, so blue reads back 1 and red reads back 3.
  ASSERT_EQ(img.SetPaletteEntry(200, RGBQUAD{1, 2, 3, 4}), 0);
  ASSERT_EQ(img.GetPaletteEntry(200, &q), 0);
  EXPECT_EQ(q.rgbBlue, 1);
  EXPECT_EQ(q.rgbRed, 3);
  EXPECT_FALSE(img.IsGrayPalette());
  ASSERT_EQ(img.CreateEx(2, 2, 8, 3, 0), 0);
  EXPECT_EQ(img.GetPaletteEntry(0, &q), -2);
  EXPECT_FALSE(img.IsGrayPalette());
  ASSERT_EQ(img.Create(2, 2, 1), 0);
  EXPECT_EQ(img.GetPaletteEntry(2, &q), -1);
  EXPECT_TRUE(img.IsGrayPalette());
  ASSERT_EQ(img.Create(2, 2, 4), 0);
  EXPECT_TRUE(img.IsGrayPalette());
  // The ramp's last entry of 16 is 255, so 254 breaks the gray test even though red, green and
  // blue are still equal.
  ASSERT_EQ(img.SetPaletteEntry(15, RGBQUAD{254, 254, 254, 0}), 0);
  EXPECT_FALSE(img.IsGrayPalette());
}

TEST(CMvrImg, GetPixelSampleOrderAndRowMapping) {
  CMvrImg img;
  ASSERT_EQ(img.CreateEx(2, 3, 8, 0, 0), 0);
  img.RowPtr(0)[1] = 11;
  img.RowPtr(2)[1] = 22;
  uint8_t px[4] = {0, 0, 0, 99};
  // A gray sample fills the first three outputs and leaves the fourth untouched.
  ASSERT_EQ(img.GetPixel(px, 1, 0), 0);
  EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{11, 11, 11, 99}));
  // With the flag set, y 0 reads the bytes that RowPtr(2) wrote while the flag was 0.
  img.pDesc->bottomUp = 1;
  ASSERT_EQ(img.GetPixel(px, 1, 0), 0);
  EXPECT_EQ(px[0], 22);
  EXPECT_EQ(img.GetPixel(px, 2, 0), -1);
  EXPECT_EQ(img.GetPixel(px, 0, 3), -1);
  EXPECT_EQ(img.GetPixel(px, -1, 0), -1);

  ASSERT_EQ(img.CreateEx(2, 1, 16, 5, 0), 0);
  const uint16_t samples[8] = {1, 2, 3, 4, 0x1234, 0xABCD, 7, 65535};
  std::memcpy(img.GetBits(), samples, sizeof samples);
  uint16_t px16[4] = {};
  ASSERT_EQ(img.GetPixel(px16, 1, 0), 0);
  EXPECT_EQ((std::vector<int>{px16[0], px16[1], px16[2], px16[3]}),
            (std::vector<int>{0x1234, 0xABCD, 7, 65535}));
  ASSERT_EQ(img.CreateEx(2, 1, 16, 3, 0), 0);
  // 12 bytes hold two pixels of three 16-bit samples, so pixel 1 is samples 3 to 5 in stored
  // order, and the fourth output keeps 42.
  std::memcpy(img.GetBits(), samples, 12);
  px16[3] = 42;
  ASSERT_EQ(img.GetPixel(px16, 1, 0), 0);
  EXPECT_EQ((std::vector<int>{px16[0], px16[1], px16[2], px16[3]}),
            (std::vector<int>{4, 0x1234, 0xABCD, 42}));

  ASSERT_EQ(img.Create(8, 1, 1), 0);
  EXPECT_EQ(img.GetPixel(px, 0, 0), -2);
  img.Free();
  EXPECT_EQ(img.GetPixel(px, 0, 0), -2);
}

TEST(CMvrImg, FillByDepth) {
  CMvrImg img;
  EXPECT_EQ(img.Fill(1), -2);
  ASSERT_EQ(img.CreateEx(3, 2, 8, 0, 0), 0);
  // At 8 bits only the low byte of the value is used, and all 8 bytes (two rows of stride 4) are
  // set, padding included.
  ASSERT_EQ(img.Fill(0x1280), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(img.GetBits()[i], 0x80);
  ASSERT_EQ(img.CreateEx(3, 2, 16, 0, 0), 0);
  ASSERT_EQ(img.Fill(0x1280), 0);
  for (int y = 0; y < 2; ++y) {
    const uint8_t* row = img.RowPtr(y);
    for (int x = 0; x < 3; ++x) {
      // A 16-bit sample is stored low byte first.
      EXPECT_EQ(row[2 * x], 0x80);
      EXPECT_EQ(row[2 * x + 1], 0x12);
    }
    EXPECT_EQ(row[6], 0);  // fill bytes untouched
    EXPECT_EQ(row[7], 0);
  }
}

TEST(CMvrImg, FlipVerticalKeepsMiddleRowAndFlag) {
  CMvrImg img;
  EXPECT_EQ(img.FlipVertical(), -2);
  // Heights 1 and 5 are odd, so their middle row must stay in place. Each row compares 12 bytes,
  // which is 3 RGB pixels padded.
  for (int height : {1, 4, 5}) {
    ASSERT_EQ(img.CreateEx(3, height, 8, 3, 0), 0);
    FillPattern(img);
    CMvrImg original(img);
    ASSERT_EQ(img.FlipVertical(), 0);
    EXPECT_EQ(img.GetDesc().bottomUp, 0);
    for (int y = 0; y < height; ++y)
      EXPECT_EQ(std::memcmp(img.RowPtr(y), original.RowPtr(height - 1 - y), 12), 0) << y;
  }
}

TEST(CMvrImg, FreeKeepsDescriptorAndSetsBottomUp) {
  CMvrImg img;
  ASSERT_EQ(img.CreateEx(3, 2, 8, 3, 0), 0);
  EXPECT_EQ(img.Free(), 0);
  EXPECT_FALSE(img.HasImage());
  EXPECT_EQ(img.GetBits(), nullptr);
  // CreateEx set bottomUp to 0, so seeing 1 here shows that Free sets it.
  EXPECT_EQ(img.GetDesc().bottomUp, 1);
  EXPECT_EQ(img.GetDesc().width, 3);
}

}  // namespace
