// Movable memory blocks: the one allocator behind every image, look-up table
// and work area that crosses a module. A block is reached through its handle;
// its bytes through the pointer that MemLock returns, valid until it is
// resized or freed. Fresh bytes are zero, except in a block allocated for
// overwrite.
#pragma once
#include <cstddef>
#include "mv/export.h"

typedef struct MemBlock* HMEMBLOCK;

// A new zero-filled block of `bytes` bytes, unlocked; null when it cannot be had.
MV_EXPORT HMEMBLOCK MemAlloc(size_t bytes);
// As MemAlloc, but the bytes are left undefined: for callers that write every
// byte before anything reads it, so that no pass is spent on zeros.
MV_EXPORT HMEMBLOCK MemAllocForOverwrite(size_t bytes);
// The block's bytes; counts one lock. Null for a null handle.
MV_EXPORT void* MemLock(HMEMBLOCK block);
// Drops one lock; returns the locks still held.
MV_EXPORT int MemUnlock(HMEMBLOCK block);
// Changes the size, zeroing growth; the handle stays the same. Null on failure,
// and the block is then unchanged.
MV_EXPORT HMEMBLOCK MemReAlloc(HMEMBLOCK block, size_t bytes);
// The size the block was allocated or resized to; 0 for a null handle.
MV_EXPORT size_t MemSize(HMEMBLOCK block);
// Frees the block whatever its lock count; returns null.
MV_EXPORT HMEMBLOCK MemFree(HMEMBLOCK block);
// The block whose bytes start at `lockedPointer` (a pointer MemLock returned).
MV_EXPORT HMEMBLOCK MemHandle(const void* lockedPointer);
// Locks still held on a block (for tests and assertions).
MV_EXPORT int MemLockCount(HMEMBLOCK block);
// Blocks allocated and not yet freed, in the whole process (for tests that
// prove a road gives back all it took).
MV_EXPORT size_t MemBlocksInUse();

// Large blocks freed last are kept for reuse by the next block of the same
// size; this returns them to the system.
MV_EXPORT void MemReleaseKept();

// Test hook: called before every allocation and resize with the size asked
// for; a nonzero answer makes that request fail. Null removes the hook.
typedef int (*MemFailHook)(size_t bytes);
MV_EXPORT void MemSetFailHook(MemFailHook hook);
