// CMvrImg: palette entries of gray and palette images.
#include <algorithm>
#include <cstring>

#include "gray_ramp.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"

namespace {

// Entries an index may reach: those of the depth that the block really holds.
int32_t ReachableEntries(const tag_IMAGEDESC& desc, const BITMAPINFOHEADER* header) {
  // Example: a 4-bit image whose header lists 256 entries gives min(16, 256) = 16, so indexes 16
  // and up are refused.
  return std::min<int32_t>(1 << desc.bitsPerSample, DibPaletteEntries(header));
}

RGBQUAD* PaletteOf(BITMAPINFOHEADER* header) {
  return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(header) + header->biSize);
}

}  // namespace

// Returns -2 when there is no palette to use (no block, more than one channel, or more than 8
// bits). Returns -1 for a null entry or an index past the reachable entries.
int CMvrImg::GetPaletteEntry(int index, RGBQUAD* entry) const {
  if (m_hDib == nullptr || m_Desc.channels != 1 || m_Desc.bitsPerSample > 8) return -2;
  if (entry == nullptr || index < 0 || index >= ReachableEntries(m_Desc, m_pHeader)) return -1;
  *entry = PaletteOf(m_pHeader)[index];
  return 0;
}

int CMvrImg::SetPaletteEntry(int index, RGBQUAD entry) {
  if (m_hDib == nullptr || m_Desc.channels != 1 || m_Desc.bitsPerSample > 8) return -2;
  if (index < 0 || index >= ReachableEntries(m_Desc, m_pHeader)) return -1;
  PaletteOf(m_pHeader)[index] = entry;
  return 0;
}

// Depths other than 1, 4 and 8 are never gray. The header must list at least the full count for
// the depth, and only that many entries are checked.
bool CMvrImg::IsGrayPalette() const {
  if (m_hDib == nullptr || m_Desc.channels != 1) return false;
  int entries = 0;
  switch (m_Desc.bitsPerSample) {
    case 1: entries = 2; break;
    case 4: entries = 16; break;
    case 8: entries = 256; break;
    default: return false;
  }
  if (DibPaletteEntries(m_pHeader) < entries) return false;
  return mvimage::IsGrayRamp(PaletteOf(m_pHeader), entries);
}
