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
  ASSERT_EQ(MemReAlloc(h, 64), h);
  EXPECT_EQ(MemSize(h), 64u);
  p = static_cast<unsigned char*>(MemLock(h));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0xAB);
  for (int i = 16; i < 64; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(MemLockCount(h), 1);
  EXPECT_EQ(MemFree(h), nullptr);
}

TEST(MemBlock, FailHookRefusesAllocationAndResizeLeavingBlockIntact) {
  HMEMBLOCK h = MemAlloc(8);
  ASSERT_NE(h, nullptr);
  MemSetFailHook([](size_t bytes) { return bytes > 100 ? 1 : 0; });
  EXPECT_EQ(MemAlloc(1000), nullptr);
  HMEMBLOCK small = MemAlloc(0);
  EXPECT_NE(small, nullptr);
  MemFree(small);
  EXPECT_EQ(MemReAlloc(h, 1000), nullptr);
  EXPECT_EQ(MemSize(h), 8u);
  MemSetFailHook(nullptr);
  MemFree(h);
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
  ASSERT_NE(MemReAlloc(h, 1 << 20), nullptr);
  void* p = MemLock(h);
  EXPECT_EQ(MemHandle(p), h);
  EXPECT_EQ(MemHandle(nullptr), nullptr);
  MemFree(h);
}

TEST(MemBlock, SizesThatWouldWrapAreRefused) {
  EXPECT_EQ(MemAlloc(SIZE_MAX), nullptr);
  EXPECT_EQ(MemAlloc(SIZE_MAX - 4), nullptr);
  HMEMBLOCK h = MemAlloc(4);
  EXPECT_EQ(MemReAlloc(h, SIZE_MAX), nullptr);
  EXPECT_EQ(MemSize(h), 4u);
  MemFree(h);
}
