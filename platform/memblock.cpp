// Movable memory blocks on the C heap. The handle is a small record that
// stays put while the bytes behind it may move on resize.
#include "mvplatform/memblock.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

struct MemBlock {
  void* data;  // the user bytes, preceded by a back-pointer to this record
  size_t size;
  int locks;
};

namespace {
// Every block's bytes sit behind a prefix that names the block, so that
// MemHandle can find the handle from a locked pointer.
constexpr size_t kPrefix = 16;

void* allocWithPrefix(size_t bytes) { return std::calloc(kPrefix + bytes, 1); }
char* userBytes(void* raw) { return static_cast<char*>(raw) + kPrefix; }
void* rawOf(void* user) { return static_cast<char*>(user) - kPrefix; }

std::atomic<MemFailHook> g_failHook{nullptr};

// Sizes that cannot carry the prefix, and sizes the test hook turns down.
bool refused(size_t bytes) {
  if (bytes > SIZE_MAX - kPrefix) return true;
  MemFailHook hook = g_failHook.load();
  return hook != nullptr && hook(bytes) != 0;
}
}  // namespace

HMEMBLOCK MemAlloc(size_t bytes) {
  if (refused(bytes)) return nullptr;
  auto* block = static_cast<MemBlock*>(std::malloc(sizeof(MemBlock)));
  if (block == nullptr) return nullptr;
  void* raw = allocWithPrefix(bytes);
  if (raw == nullptr) {
    std::free(block);
    return nullptr;
  }
  *static_cast<MemBlock**>(raw) = block;
  block->data = userBytes(raw);
  block->size = bytes;
  block->locks = 0;
  return block;
}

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
  void* raw = std::realloc(rawOf(block->data), kPrefix + bytes);
  if (raw == nullptr) return nullptr;
  char* data = userBytes(raw);
  if (bytes > block->size) std::memset(data + block->size, 0, bytes - block->size);
  block->data = data;
  block->size = bytes;
  return block;
}

size_t MemSize(HMEMBLOCK block) { return block == nullptr ? 0 : block->size; }

HMEMBLOCK MemFree(HMEMBLOCK block) {
  if (block != nullptr) {
    std::free(rawOf(block->data));
    std::free(block);
  }
  return nullptr;
}

HMEMBLOCK MemHandle(const void* lockedPointer) {
  if (lockedPointer == nullptr) return nullptr;
  return *static_cast<MemBlock* const*>(rawOf(const_cast<void*>(lockedPointer)));
}

int MemLockCount(HMEMBLOCK block) { return block == nullptr ? 0 : block->locks; }

void MemSetFailHook(MemFailHook hook) { g_failHook.store(hook); }
