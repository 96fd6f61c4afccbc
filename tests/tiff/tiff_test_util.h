// Helpers shared by the TIFF library's tests: loading with automatic release,
// reading tag blocks, running the command-line tools.
#pragma once
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "zrtiff.h"

namespace tifftest {

// The result of QELTIFF_Load; both blocks released with QELTIFF_Free.
struct Loaded {
  int32_t result = 0;
  TagInfo* tags = nullptr;
  void* data = nullptr;
  Loaded() = default;
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  ~Loaded() {
    QELTIFF_Free(tags);
    QELTIFF_Free(data);
  }
  const uint8_t* bytes() const { return static_cast<const uint8_t*>(data); }
  std::vector<uint8_t> vec() const {
    return result > 0 ? std::vector<uint8_t>(bytes(), bytes() + result) : std::vector<uint8_t>{};
  }
};

inline void LoadInto(Loaded* out, const std::string& path, int32_t mode) {
  out->result = QELTIFF_Load(path.c_str(), &out->tags, &out->data, mode);
}

struct Entry {
  uint16_t tag, type;
  uint32_t count, value;
};

inline uint16_t BlockCount(const TagInfo* block) {
  uint16_t n;
  std::memcpy(&n, block, 2);
  return n;
}

inline Entry BlockEntry(const TagInfo* block, size_t i) {
  Entry e;
  const auto* p = reinterpret_cast<const uint8_t*>(block) + 2 + 12 * i;
  std::memcpy(&e.tag, p, 2);
  std::memcpy(&e.type, p + 2, 2);
  std::memcpy(&e.count, p + 4, 4);
  std::memcpy(&e.value, p + 8, 4);
  return e;
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Le32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

// Little-endian bytes, appended field by field.
struct LeBytes {
  std::vector<uint8_t> b;
  LeBytes& u16(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  LeBytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  LeBytes& bytes(const std::vector<uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  LeBytes& entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    return u16(tag).u16(type).u32(count).u32(value);
  }
};

// The answers of every road that reads a file's pixels.
struct LoadRoads {
  int32_t raw = 0;   // QELTIFF_Load mode 0
  int32_t dib = 0;   // QELTIFF_Load mode 1
  int32_t rows = 0;  // QELTIFF_LoadRows
  bool pixelsOnFailure = false;  // a road that failed still handed out pixels or called its sink
  bool tagsOnEveryRoad = true;   // every road left the file's tag block to the caller
};
LoadRoads LoadEveryRoad(const std::string& path);

// A packed DIB: header, palette, rows bottom-up padded to 4 bytes, from rows
// given top row first (packed, samples as the DIB holds them).
std::vector<uint8_t> MakeDib(int32_t w, int32_t h, uint16_t bits, const std::vector<uint8_t>& palette,
                             const std::vector<uint8_t>& rows);

}  // namespace tifftest
