// Work arrays of the row loops: one movable, zero-filled global memory block,
// locked for the call and released with it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "mvplatform/memblock.h"

namespace fastscan {

class WorkBlock {
 public:
  WorkBlock() = default;
  WorkBlock(const WorkBlock&) = delete;
  WorkBlock& operator=(const WorkBlock&) = delete;
  ~WorkBlock() {
    if (block_ != nullptr) {
      MemUnlock(block_);
      MemFree(block_);
    }
  }

  // Reserves the arrays of `bytes` bytes each (with room for a vector past
  // every end) in one block; false when it cannot be had.
  bool Acquire(std::initializer_list<size_t> bytes) {
    size_t total = 0;
    for (size_t b : bytes) total += Round(b);
    block_ = MemAlloc(total);
    base_ = static_cast<uint8_t*>(MemLock(block_));
    next_ = 0;
    return base_ != nullptr;
  }

  // The next array, in the order Acquire was given.
  template <class T>
  T* Take(size_t bytes) {
    T* p = reinterpret_cast<T*>(base_ + next_);
    next_ += Round(bytes);
    return p;
  }

 private:
  // Every array keeps at least 64 spare bytes after its end.
  static size_t Round(size_t b) { return (b + 127) / 64 * 64; }

  HMEMBLOCK block_ = nullptr;
  uint8_t* base_ = nullptr;
  size_t next_ = 0;
};

}  // namespace fastscan
