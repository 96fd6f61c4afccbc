// A growable byte buffer on the standard heap. The library reports running
// out of memory by result codes, so nothing here throws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zrtiff {

struct Buffer {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t capacity = 0;
};

inline bool BufferAppend(Buffer* b, const void* data, size_t n) {
  if (n == 0) return true;
  if (n > SIZE_MAX / 2 - b->size) return false;
  if (b->size + n > b->capacity) {
    size_t capacity = b->capacity ? b->capacity : 64;
    while (capacity < b->size + n) capacity *= 2;
    void* grown = std::realloc(b->bytes, capacity);
    if (grown == nullptr) return false;
    b->bytes = static_cast<uint8_t*>(grown);
    b->capacity = capacity;
  }
  std::memcpy(b->bytes + b->size, data, n);
  b->size += n;
  return true;
}

inline void BufferRelease(Buffer* b) {
  std::free(b->bytes);
  *b = Buffer{};
}

}  // namespace zrtiff
