// Helpers for packed DIBs (header, palette, rows) held in movable blocks.
#include <cstring>

#include "image_sizes.h"
#include "mvimage/mvimage.h"

// The count comes from the bit count alone; biClrUsed is not consulted.
int32_t DibPaletteEntries(const BITMAPINFOHEADER* header) {
  return header == nullptr ? 0 : mvimage::PaletteEntriesForBitCount(header->biBitCount);
}

int32_t DibPaletteBytes(const BITMAPINFOHEADER* header) { return 4 * DibPaletteEntries(header); }

int32_t DibWidth(const BITMAPINFOHEADER* header) { return header == nullptr ? 0 : header->biWidth; }

int32_t DibHeight(const BITMAPINFOHEADER* header) {
  return header == nullptr ? 0 : header->biHeight;
}

uint8_t* GetDibBits(BITMAPINFOHEADER* header) {
  if (header == nullptr) return nullptr;
  // Assumes the palette is the full size the bit count implies.
  return reinterpret_cast<uint8_t*>(header) + header->biSize + DibPaletteBytes(header);
}

// On success the block is left locked, because the header and bits point into it; the caller
// unlocks it.
int32_t GetDibInfo(HMEMBLOCK block, int32_t* width, int32_t* height, int32_t* stride,
                   BITMAPINFOHEADER** header, uint8_t** bits) {
  if (MemSize(block) < mvimage::kDibHeaderBytes) return -1;
  auto* h = static_cast<BITMAPINFOHEADER*>(MemLock(block));
  if (h == nullptr) return -1;
  if (width) *width = h->biWidth;
  if (height) *height = h->biHeight;
  if (stride) {
    const int64_t s = mvimage::DibStride(h->biWidth, h->biBitCount);
    *stride = s >= 0 && s <= mvimage::kMaxImageBytes ? static_cast<int32_t>(s) : 0;
  }
  if (header) *header = h;
  if (bits) *bits = GetDibBits(h);
  return 0;
}

// Returns 1 on success and 0 on failure. A zero biSizeImage is filled in: 3000-byte rows by 100
// rows give 300000. A size out of range stays 0.
int32_t ReadDibHeader(HMEMBLOCK block, BITMAPINFOHEADER* header) {
  if (header == nullptr || MemSize(block) < mvimage::kDibHeaderBytes) return 0;
  std::memcpy(header, MemLock(block), sizeof *header);
  MemUnlock(block);
  if (header->biSizeImage == 0) {
    const int64_t image = mvimage::DibStride(header->biWidth, header->biBitCount) * header->biHeight;
    if (image > 0 && image <= mvimage::kMaxImageBytes)
      header->biSizeImage = static_cast<uint32_t>(image);
  }
  // A zero colour count becomes the count the bit count implies.
  if (header->biClrUsed == 0) header->biClrUsed = static_cast<uint32_t>(DibPaletteEntries(header));
  return 1;
}

HMEMBLOCK DuplicateBlock(HMEMBLOCK block) {
  if (block == nullptr) return nullptr;
  const size_t size = MemSize(block);
  // Every byte is copied: nothing to zero first.
  HMEMBLOCK copy = MemAllocForOverwrite(size);
  if (copy == nullptr) return nullptr;
  // Both blocks are locked only for the copy.
  std::memcpy(MemLock(copy), MemLock(block), size);
  MemUnlock(block);
  MemUnlock(copy);
  return copy;
}
