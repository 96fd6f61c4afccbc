// What the fuzz entries share: the input as a file, a folder of their own,
// and a stop on a broken promise, so that libFuzzer keeps the input that
// broke it. Header-only, without libraries.
#pragma once
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace mvfuzz {

// The input as a file: a memory file reached through its /proc path.
inline std::string InputFile(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("mv-fuzz-input", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) abort();
  return "/proc/self/fd/" + std::to_string(fd);
}

// A fresh folder of this process, removed when it ends.
inline const std::filesystem::path& WorkDir() {
  struct Dir {
    std::filesystem::path path;
    Dir() {
      char pattern[] = "/tmp/mv-fuzz-XXXXXX";
      if (mkdtemp(pattern) == nullptr) abort();
      path = pattern;
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Dir dir;
  return dir.path;
}

inline void Require(bool ok) {
  if (!ok) std::abort();
}

// Reads the input front to back: numbers taken from its head, the rest left
// as the file's bytes. Past the end every number reads 0.
class InputReader {
 public:
  InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t Take(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t{pos_ < size_ ? data_[pos_++] : uint8_t{0}} << (8 * i);
    return v;
  }
  const uint8_t* Rest() const { return data_ + pos_; }
  size_t RestSize() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace mvfuzz
