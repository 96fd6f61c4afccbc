// The TagInfo block: a 16-bit entry count, 12-byte entries in host order and
// a data area. Entries sit at offsets 2 + 12 i, so they are copied in and out
// with memcpy and never addressed through a cast.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zrtiff.h"

namespace zrtiff {

static_assert(std::endian::native == std::endian::little, "TagInfo is little-endian host order");

struct TagEntry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;  // a SHORT in the low 16 bits, a LONG, or a data-area offset
};
static_assert(sizeof(TagEntry) == 12);
static_assert(offsetof(TagEntry, type) == 2);
static_assert(offsetof(TagEntry, count) == 4);
static_assert(offsetof(TagEntry, value) == 8);

constexpr size_t kTagEntriesOffset = 2;
constexpr size_t kTagEntrySize = 12;

inline uint16_t TagEntryCount(const TagInfo* block) {
  uint16_t n;
  std::memcpy(&n, block, sizeof n);
  return n;
}

inline TagEntry GetTagEntry(const TagInfo* block, size_t i) {
  TagEntry e;
  std::memcpy(&e, reinterpret_cast<const uint8_t*>(block) + kTagEntriesOffset + kTagEntrySize * i, sizeof e);
  return e;
}

// Building a block while the parser walks an IFD: entries and data area grow
// apart (module state) and CloseTagInfo joins them into one heap block.

// Begins a block for *slot (null: build none). False when out of memory.
bool StartTagInfo(TagInfo** slot);
// Appends an entry; with data its value becomes the data's offset in the data area.
bool AddTagInfoEntry(TagEntry entry, const void* data = nullptr, size_t dataSize = 0);
// Joins entries and data area and stores the block in the slot.
bool CloseTagInfo();
// Drops the block under construction; the slot is left null.
void DiscardTagInfo();

}  // namespace zrtiff
