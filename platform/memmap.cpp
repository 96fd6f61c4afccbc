// Large blocks in mappings of their own, with the last few freed ones kept.
#include "memmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

namespace mvplatform {
namespace {

// Enough for the blocks of one image slot (main, converted and quarter
// images): the slot that an operation drops as its oldest undo entry
// becomes the next operation's backup without new pages.
constexpr size_t kKept = 3;

std::mutex g_mutex;
std::array<Mapping, kKept> g_kept{};  // the first g_count, oldest first
size_t g_count = 0;

size_t PageRounded(size_t bytes) {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return bytes > SIZE_MAX - page ? 0 : (bytes + page - 1) / page * page;
}

Mapping TakeKept(size_t length) {
  std::lock_guard lock(g_mutex);
  const auto end = g_kept.begin() + static_cast<ptrdiff_t>(g_count);
  const auto it = std::find_if(g_kept.begin(), end, [&](const Mapping& m) { return m.length == length; });
  if (it == end) return {};
  const Mapping found = *it;
  std::move(it + 1, end, it);
  --g_count;
  return found;
}

}  // namespace

Mapping MapBytes(size_t bytes) {
  const size_t length = PageRounded(bytes);
  if (length == 0) return {};
  if (Mapping kept = TakeKept(length); kept.base != nullptr) return kept;
  auto map = [length] { return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); };
  void* base = map();
  if (base == MAP_FAILED) {
    // The kept mappings must not be what makes a new block fail.
    ReleaseKeptMappings();
    base = map();
  }
  if (base == MAP_FAILED) return {};
  // A hint: where the system grants huge pages, a fresh image costs one
  // fault per huge page instead of one per page.
  ::madvise(base, length, MADV_HUGEPAGE);
  return Mapping{base, length, true};
}

Mapping RemapBytes(const Mapping& mapping, size_t bytes) {
  const size_t length = PageRounded(bytes);
  if (length == 0) return {};
  if (length == mapping.length) return mapping;
  void* base = ::mremap(mapping.base, mapping.length, length, MREMAP_MAYMOVE);
  if (base == MAP_FAILED) return {};
  return Mapping{base, length, false};
}

void UnmapBytes(const Mapping& mapping) {
  if (mapping.base == nullptr) return;
  Mapping evicted{};
  {
    std::lock_guard lock(g_mutex);
    if (g_count == kKept) {
      evicted = g_kept.front();
      std::move(g_kept.begin() + 1, g_kept.end(), g_kept.begin());
      --g_count;
    }
    g_kept[g_count++] = Mapping{mapping.base, mapping.length, false};
  }
  if (evicted.base != nullptr) ::munmap(evicted.base, evicted.length);
}

void ReleaseKeptMappings() {
  std::array<Mapping, kKept> released{};
  {
    std::lock_guard lock(g_mutex);
    std::copy_n(g_kept.begin(), g_count, released.begin());
    g_count = 0;
  }
  for (const Mapping& m : released)
    if (m.base != nullptr) ::munmap(m.base, m.length);
}

}  // namespace mvplatform
