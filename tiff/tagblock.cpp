/*
 * Builds a TagInfo block in two growing buffers of g_tiff while the parser walks a directory. The
 * order is StartTagInfo, then AddTagInfoEntry for each kept entry, then CloseTagInfo or
 * DiscardTagInfo. With a null slot every step succeeds and nothing is kept.
 */
#include "tagblock.h"

#include <cstdlib>

#include "tiffstate.h"

namespace zrtiff {

bool StartTagInfo(TagInfo** slot) {
  BufferRelease(&g_tiff.tagEntries);
  BufferRelease(&g_tiff.tagData);
  g_tiff.slot = slot;
  if (slot == nullptr) return true;
  *slot = nullptr;
  const uint8_t count[2] = {0, 0};
  return BufferAppend(&g_tiff.tagEntries, count, sizeof count);
}

bool AddTagInfoEntry(TagEntry entry, const void* data, size_t dataSize) {
  if (g_tiff.slot == nullptr) return true;
  size_t n = (g_tiff.tagEntries.size - kTagEntriesOffset) / kTagEntrySize;
  // The block's count is 16-bit, so an entry beyond 65535 is refused.
  if (n >= UINT16_MAX) return false;
  if (data != nullptr) {
    if (g_tiff.tagData.size > UINT32_MAX - dataSize) return false;
    entry.value = static_cast<uint32_t>(g_tiff.tagData.size);
    if (!BufferAppend(&g_tiff.tagData, data, dataSize)) return false;
  }
  if (!BufferAppend(&g_tiff.tagEntries, &entry, sizeof entry)) return false;
  uint16_t count = static_cast<uint16_t>(n + 1);
  // The count at the block's start is rewritten after each append, so it always matches the
  // entries.
  std::memcpy(g_tiff.tagEntries.bytes, &count, sizeof count);
  return true;
}

bool CloseTagInfo() {
  if (g_tiff.slot == nullptr) return true;
  size_t size = g_tiff.tagEntries.size + g_tiff.tagData.size;
  auto* block = static_cast<uint8_t*>(std::malloc(size));
  if (block == nullptr) return false;
  std::memcpy(block, g_tiff.tagEntries.bytes, g_tiff.tagEntries.size);
  if (g_tiff.tagData.size) std::memcpy(block + g_tiff.tagEntries.size, g_tiff.tagData.bytes, g_tiff.tagData.size);
  BufferRelease(&g_tiff.tagEntries);
  BufferRelease(&g_tiff.tagData);
  *g_tiff.slot = reinterpret_cast<TagInfo*>(block);
  return true;
}

void DiscardTagInfo() {
  if (g_tiff.slot != nullptr) {
    // Frees a block CloseTagInfo already stored, so a failure after closing leaves no block
    // behind.
    std::free(*g_tiff.slot);
    *g_tiff.slot = nullptr;
  }
  BufferRelease(&g_tiff.tagEntries);
  BufferRelease(&g_tiff.tagData);
  g_tiff.slot = nullptr;
}

}  // namespace zrtiff
