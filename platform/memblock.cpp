// Movable memory blocks. The handle is a small record that stays put while
// the bytes behind it may move on resize. Small blocks live on the C heap,
// large ones in mappings of their own (memmap.h).
#include "mvplatform/memblock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "memmap.h"

using mvplatform::Mapping;

struct MemBlock {
  void* data;   // the user bytes, preceded by a back-pointer to this record
  size_t size;  // the bytes asked for
  size_t room;  // the bytes the storage holds from data on; those beyond size are undefined
  int locks;
  bool mapped;  // the storage is a mapping of its own
};

namespace {
// Every block's bytes sit behind a prefix that names the block, so that
// MemHandle can find the handle from a locked pointer.
constexpr size_t kPrefix = 16;

char* userBytes(void* raw) { return static_cast<char*>(raw) + kPrefix; }
void* rawOf(void* user) { return static_cast<char*>(user) - kPrefix; }

std::atomic<MemFailHook> g_failHook{nullptr};
std::atomic<size_t> g_blocksInUse{0};

// Sizes that cannot carry the prefix, and sizes the test hook turns down.
bool refused(size_t bytes) {
  if (bytes > SIZE_MAX - kPrefix) return true;
  MemFailHook hook = g_failHook.load();
  return hook != nullptr && hook(bytes) != 0;
}

bool isLarge(size_t bytes) { return kPrefix + bytes >= mvplatform::kMappedFrom; }

Mapping mappingOf(const MemBlock* block) { return Mapping{rawOf(block->data), kPrefix + block->room, false}; }

// Storage for `bytes` user bytes behind the prefix.
struct Storage {
  void* raw = nullptr;
  size_t room = 0;
  bool mapped = false;
  bool zero = false;  // every user byte is zero
};

Storage acquire(size_t bytes, bool zeroed) {
  if (isLarge(bytes)) {
    const Mapping m = mvplatform::MapBytes(kPrefix + bytes);
    if (m.base == nullptr) return {};
    // A reused mapping holds the bytes of its last block.
    if (zeroed && !m.zero) std::memset(userBytes(m.base), 0, bytes);
    return Storage{m.base, m.length - kPrefix, true, zeroed || m.zero};
  }
  void* raw = zeroed ? std::calloc(kPrefix + bytes, 1) : std::malloc(kPrefix + bytes);
  return Storage{raw, bytes, false, zeroed};
}

HMEMBLOCK newBlock(size_t bytes, bool zeroed) {
  if (refused(bytes)) return nullptr;
  auto* block = static_cast<MemBlock*>(std::malloc(sizeof(MemBlock)));
  if (block == nullptr) return nullptr;
  const Storage s = acquire(bytes, zeroed);
  if (s.raw == nullptr) {
    std::free(block);
    return nullptr;
  }
  *static_cast<MemBlock**>(s.raw) = block;
  *block = MemBlock{userBytes(s.raw), bytes, s.room, 0, s.mapped};
  ++g_blocksInUse;
  return block;
}

// A mapped block re-sized in its mapping; growth zeroed.
bool remapBlock(MemBlock* block, size_t bytes) {
  // Bytes beyond the size may be left from a larger past; the pages a
  // mapping gains are zero.
  if (bytes > block->size)
    std::memset(static_cast<char*>(block->data) + block->size, 0, std::min(bytes, block->room) - block->size);
  const Mapping m = mvplatform::RemapBytes(mappingOf(block), kPrefix + bytes);
  if (m.base == nullptr) return false;
  block->data = userBytes(m.base);
  block->room = m.length - kPrefix;
  return true;
}

// A heap block moved into storage of the kind its new size calls for (or
// re-sized on the heap); growth zeroed.
bool moveBlock(MemBlock* block, size_t bytes) {
  if (!isLarge(bytes)) {
    void* raw = std::realloc(rawOf(block->data), kPrefix + bytes);
    if (raw == nullptr) return false;
    char* data = userBytes(raw);
    if (bytes > block->size) std::memset(data + block->size, 0, bytes - block->size);
    block->data = data;
    block->room = bytes;
    return true;
  }
  const Storage s = acquire(bytes, false);
  if (s.raw == nullptr) return false;
  char* data = userBytes(s.raw);
  std::memcpy(data, block->data, std::min(bytes, block->size));
  if (bytes > block->size && !s.zero) std::memset(data + block->size, 0, bytes - block->size);
  *static_cast<MemBlock**>(s.raw) = block;
  std::free(rawOf(block->data));
  block->data = data;
  block->room = s.room;
  block->mapped = true;
  return true;
}
}  // namespace

HMEMBLOCK MemAlloc(size_t bytes) { return newBlock(bytes, true); }

HMEMBLOCK MemAllocForOverwrite(size_t bytes) { return newBlock(bytes, false); }

void* MemLock(HMEMBLOCK block) {
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->data;
}

int MemUnlock(HMEMBLOCK block) {
  if (block == nullptr) return 0;
  if (block->locks > 0) --block->locks;
  return block->locks;
}

HMEMBLOCK MemReAlloc(HMEMBLOCK block, size_t bytes) {
  if (block == nullptr || refused(bytes)) return nullptr;
  if (!(block->mapped ? remapBlock(block, bytes) : moveBlock(block, bytes))) return nullptr;
  block->size = bytes;
  return block;
}

size_t MemSize(HMEMBLOCK block) { return block == nullptr ? 0 : block->size; }

HMEMBLOCK MemFree(HMEMBLOCK block) {
  if (block != nullptr) {
    if (block->mapped) mvplatform::UnmapBytes(mappingOf(block));
    else std::free(rawOf(block->data));
    std::free(block);
    --g_blocksInUse;
  }
  return nullptr;
}

HMEMBLOCK MemHandle(const void* lockedPointer) {
  if (lockedPointer == nullptr) return nullptr;
  return *static_cast<MemBlock* const*>(rawOf(const_cast<void*>(lockedPointer)));
}

int MemLockCount(HMEMBLOCK block) { return block == nullptr ? 0 : block->locks; }

size_t MemBlocksInUse() { return g_blocksInUse.load(); }

void MemSetFailHook(MemFailHook hook) { g_failHook.store(hook); }

void MemReleaseKept() { mvplatform::ReleaseKeptMappings(); }
