/*
 * Tests handle-based memory blocks: zeroing on allocation and on growth, the lock count, the fail
 * hook that refuses chosen sizes, and the count of live blocks. It also tests finding a handle
 * from its locked pointer, and large blocks that may reuse freed ones. Tests that install a hook
 * or leave freed large blocks behind clear the hook with null and call MemReleaseKept before
 * returning.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "mvplatform/memblock.h"

TEST(MemBlock, AllocIsZeroedAndResizeKeepsBytesAndZeroesGrowth) {
  HMEMBLOCK h = MemAlloc(16);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<unsigned char*>(MemLock(h));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  std::memset(p, 0xAB, 16);
  EXPECT_EQ(MemUnlock(h), 0);
  // The grown block keeps its handle; bytes 0 to 15 must keep 0xAB and bytes 16 to 63 must read
  // zero.
  ASSERT_EQ(MemReAlloc(h, 64), h);
  EXPECT_EQ(MemSize(h), 64u);
  p = static_cast<unsigned char*>(MemLock(h));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0xAB);
  for (int i = 16; i < 64; ++i) EXPECT_EQ(p[i], 0);
  // One lock from the second MemLock is still held, yet MemFree returns null here.
  EXPECT_EQ(MemLockCount(h), 1);
  EXPECT_EQ(MemFree(h), nullptr);
}

TEST(MemBlock, FailHookRefusesAllocationAndResizeLeavingBlockIntact) {
  HMEMBLOCK h = MemAlloc(8);
  ASSERT_NE(h, nullptr);
  // The hook returns 1 to refuse a request, here anything over 100 bytes, so 1000 fails while a
  // 0-byte request still gets a handle.
  MemSetFailHook([](size_t bytes) { return bytes > 100 ? 1 : 0; });
  EXPECT_EQ(MemAlloc(1000), nullptr);
  HMEMBLOCK small = MemAlloc(0);
  EXPECT_NE(small, nullptr);
  MemFree(small);
  // A refused resize returns null and leaves the block valid at its old 8 bytes.
  EXPECT_EQ(MemReAlloc(h, 1000), nullptr);
  EXPECT_EQ(MemSize(h), 8u);
  MemSetFailHook(nullptr);
  MemFree(h);
}

TEST(MemBlock, BlocksInUseCountsWhatIsNotFreed) {
  const size_t before = MemBlocksInUse();
  HMEMBLOCK small = MemAlloc(8);
  // Sizes in mebibytes (2 << 20 is 2097152 bytes), so these are large blocks, unlike the 8-byte
  // one.
  HMEMBLOCK large = MemAllocForOverwrite(size_t{2} << 20);
  EXPECT_EQ(MemBlocksInUse(), before + 2);
  ASSERT_NE(MemReAlloc(small, size_t{3} << 20), nullptr);  // moved into a mapping: still one block
  EXPECT_EQ(MemBlocksInUse(), before + 2);
  // An allocation the hook refuses must not change the count.
  MemSetFailHook([](size_t) { return 1; });
  EXPECT_EQ(MemAlloc(4), nullptr);
  MemSetFailHook(nullptr);
  EXPECT_EQ(MemBlocksInUse(), before + 2);
  MemFree(small);
  MemFree(large);
  EXPECT_EQ(MemBlocksInUse(), before);
}

TEST(MemBlock, NullHandlesAreHarmless) {
  EXPECT_EQ(MemLock(nullptr), nullptr);
  EXPECT_EQ(MemUnlock(nullptr), 0);
  EXPECT_EQ(MemSize(nullptr), 0u);
  EXPECT_EQ(MemReAlloc(nullptr, 4), nullptr);
  EXPECT_EQ(MemFree(nullptr), nullptr);
}

TEST(MemBlock, HandleIsFoundFromLockedPointerAfterResize) {
  HMEMBLOCK h = MemAlloc(4);
  // Growing from 4 bytes to 1 MiB may move the data; MemHandle must still map the new pointer back
  // to the same handle.
  ASSERT_NE(MemReAlloc(h, 1 << 20), nullptr);
  void* p = MemLock(h);
  EXPECT_EQ(MemHandle(p), h);
  EXPECT_EQ(MemHandle(nullptr), nullptr);
  MemFree(h);
}

TEST(MemBlock, SizesThatWouldWrapAreRefused) {
  // Sizes near SIZE_MAX must be refused rather than wrap around into a small allocation.
  EXPECT_EQ(MemAlloc(SIZE_MAX), nullptr);
  EXPECT_EQ(MemAlloc(SIZE_MAX - 4), nullptr);
  HMEMBLOCK h = MemAlloc(4);
  EXPECT_EQ(MemReAlloc(h, SIZE_MAX), nullptr);
  EXPECT_EQ(MemSize(h), 4u);
  MemFree(h);
}

// Blocks of an image's size: fresh or reused from a freed block of the same
// size, a zeroed block starts zeroed and growth is zeroed, whatever the
// earlier block left behind.
TEST(MemBlock, LargeBlocksStartZeroedAndGrowZeroedWhenReused) {
  // 3 MiB plus 5, that is 3145733 bytes, so the checks also cover a tail past a round size.
  constexpr size_t kLarge = (size_t{3} << 20) + 5;
  // Allocates without zeroing, fills with 0xCD and frees, leaving a dirty freed block of exactly
  // that size for the next allocation to reuse.
  auto dirty = [](size_t bytes) {
    HMEMBLOCK h = MemAllocForOverwrite(bytes);
    EXPECT_NE(h, nullptr);
    std::memset(MemLock(h), 0xCD, bytes);
    MemUnlock(h);
    MemFree(h);
  };
  auto allZero = [](const unsigned char* p, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (p[i] != 0) return false;
    return true;
  };
  for (bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "reused" : "fresh");
    // Dropping kept blocks first makes the fresh pass start with nothing to reuse.
    MemReleaseKept();
    if (reused) dirty(kLarge);
    HMEMBLOCK h = MemAlloc(kLarge);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemSize(h), kLarge);
    auto* p = static_cast<unsigned char*>(MemLock(h));
    EXPECT_EQ(MemHandle(p), h);
    EXPECT_TRUE(allZero(p, 0, kLarge));
    // Shrink, dirty nothing, grow back and beyond: the bytes cut off and the
    // new ones read as zero; the kept ones are unchanged.
    std::memset(p, 0x5A, kLarge);
    MemUnlock(h);
    // After shrinking to 1000 and growing to twice kLarge, bytes 0 to 999 keep 0x5A, and every
    // byte from 1000 up must read zero even though 0x5A was written there before the shrink.
    ASSERT_EQ(MemReAlloc(h, 1000), h);
    ASSERT_EQ(MemReAlloc(h, 2 * kLarge), h);
    p = static_cast<unsigned char*>(MemLock(h));
    EXPECT_EQ(MemHandle(p), h);
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[999], 0x5A);
    EXPECT_TRUE(allZero(p, 1000, 2 * kLarge));
    MemFree(h);
  }
  // Leaves no kept blocks behind for later tests.
  MemReleaseKept();
}

TEST(MemBlock, SmallBlocksMoveToLargeOnesKeepingTheirBytes) {
  HMEMBLOCK h = MemAlloc(40);
  auto* p = static_cast<unsigned char*>(MemLock(h));
  for (int i = 0; i < 40; ++i) p[i] = static_cast<unsigned char>(i + 1);
  MemUnlock(h);
  constexpr size_t kLarge = size_t{2} << 20;
  // A 40-byte block grown to 2 MiB keeps its handle and its bytes 1 to 40, and the rest must be
  // zero.
  ASSERT_EQ(MemReAlloc(h, kLarge), h);
  p = static_cast<unsigned char*>(MemLock(h));
  EXPECT_EQ(MemHandle(p), h);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(p[i], i + 1);
  size_t nonZero = 0;
  for (size_t i = 40; i < kLarge; ++i) nonZero += p[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  MemFree(h);
}

TEST(MemBlock, FailHookRefusesLargeBlocksAndReuseAlike) {
  constexpr size_t kLarge = size_t{4} << 20;
  // Leaves a freed 4 MiB block behind, so the refusals below also cover the reuse path.
  MemFree(MemAlloc(kLarge));  // a freed block the next one could reuse
  MemSetFailHook([](size_t bytes) { return bytes >= (size_t{1} << 20) ? 1 : 0; });
  // The hook refuses 1 MiB and over, so both the zeroed and the overwrite allocation fail even
  // with a block to reuse.
  EXPECT_EQ(MemAlloc(kLarge), nullptr);
  EXPECT_EQ(MemAllocForOverwrite(kLarge), nullptr);
  HMEMBLOCK small = MemAllocForOverwrite(64);
  ASSERT_NE(small, nullptr);
  // A refused growth of a small block leaves it at 64 bytes.
  EXPECT_EQ(MemReAlloc(small, kLarge), nullptr);
  EXPECT_EQ(MemSize(small), 64u);
  MemSetFailHook(nullptr);
  MemFree(small);
  MemReleaseKept();
}
