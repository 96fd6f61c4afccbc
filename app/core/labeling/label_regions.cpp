#include "label_regions.h"

#include <cstddef>
#include <numeric>

#include "mvplatform/memblock.h"

namespace {

// A movable block held locked for the life of one labeling run.
template <typename T>
class WorkArea {
 public:
  explicit WorkArea(size_t count) : block_(MemAlloc(count * sizeof(T))) {
    if (block_) data_ = static_cast<T*>(MemLock(block_));
  }
  ~WorkArea() {
    if (block_) {
      MemUnlock(block_);
      MemFree(block_);
    }
  }
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;
  bool ok() const { return data_ != nullptr; }
  T* get() const { return data_; }
  T& operator[](size_t i) const { return data_[i]; }

 private:
  HMEMBLOCK block_;
  T* data_ = nullptr;
};

// Union-find over provisional labels; the root of a set is its smallest
// label, which is the label its first pixel in raster order received.
uint16_t findRoot(uint16_t* parent, uint16_t label) {
  while (parent[label] != label) {
    parent[label] = parent[parent[label]];
    label = parent[label];
  }
  return label;
}

void unite(uint16_t* parent, uint16_t a, uint16_t b) {
  a = findRoot(parent, a);
  b = findRoot(parent, b);
  if (a < b) parent[b] = a;
  else if (b < a) parent[a] = b;
}

}  // namespace

int LabelRegions(const uint8_t* src, int width, int height, uint8_t* dst, int* count) {
  if (src == nullptr || dst == nullptr || width <= 0 || height <= 0) return LABEL_NO_MEMORY;
  const size_t w = static_cast<size_t>(width);
  const size_t pixels = w * static_cast<size_t>(height);

  WorkArea<uint16_t> map(pixels);
  WorkArea<uint16_t> parent(kMaxProvisionalLabels + 1);
  if (!map.ok() || !parent.ok()) return LABEL_NO_MEMORY;

  // First pass: provisional labels exactly as a raster scan hands them out
  // (a pixel with no labelled neighbour above or to the left starts a new
  // one), with every touching pair of labels joined as it is met.
  uint16_t provisional = 0;
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    const uint8_t* row = src + y * w;
    uint16_t* labels = map.get() + y * w;
    const uint16_t* above = y > 0 ? labels - w : nullptr;
    for (size_t x = 0; x < w; ++x) {
      if (row[x] == 0) continue;
      uint16_t neighbours[4] = {0, 0, 0, 0};
      if (above) {
        if (x > 0) neighbours[0] = above[x - 1];
        neighbours[1] = above[x];
        if (x + 1 < w) neighbours[2] = above[x + 1];
      }
      if (x > 0) neighbours[3] = labels[x - 1];
      uint16_t label = 0;
      for (uint16_t n : neighbours) {
        if (n == 0) continue;
        if (label == 0) label = n;
        else if (n != label) unite(parent.get(), label, n);
      }
      if (label == 0) {
        if (provisional == kMaxProvisionalLabels) return LABEL_TOO_MANY_PROVISIONAL;
        label = ++provisional;
        parent[label] = label;
      }
      labels[x] = label;
    }
  }
  if (provisional == 0) return LABEL_NO_FOREGROUND;

  // Final labels in the order of each region's smallest provisional label.
  WorkArea<uint8_t> final(static_cast<size_t>(provisional) + 1);
  if (!final.ok()) return LABEL_NO_MEMORY;
  int regions = 0;
  for (uint16_t j = 1; j <= provisional; ++j) {
    uint16_t root = findRoot(parent.get(), j);
    if (root == j) {
      if (regions == kMaxFinalLabels) return LABEL_TOO_MANY_REGIONS;
      final[j] = static_cast<uint8_t>(++regions);
    } else {
      final[j] = final[root];
    }
  }

  for (size_t i = 0; i < pixels; ++i) dst[i] = final[map[i]];
  *count = regions;
  return LABEL_OK;
}
