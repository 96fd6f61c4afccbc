// CMvrImg: making new blocks and re-sizing the held one.
#include <cstring>

#include "image_sizes.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"

namespace {

// Entry i of an n-entry gray ramp: (255 / (n - 1)) * i in integer steps.
void WriteGrayRamp(BITMAPINFOHEADER* header, int32_t entries) {
  // Fewer than two entries get no ramp. Example: 16 entries give step 17 and values 0, 17 … 255;
  // 256 entries give step 1; 2 entries give 0 and 255. The RGBQUAD fields are blue, green, red,
  // reserved.
  if (entries < 2) return;
  auto* palette = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(header) + header->biSize);
  const int32_t step = 255 / (entries - 1);
  for (int32_t i = 0; i < entries; ++i) {
    const auto v = static_cast<uint8_t>(step * i);
    palette[i] = RGBQUAD{v, v, v, 0};
  }
}

// A block of `total` bytes, zeroed only where asked: the rows of a block
// made for overwrite are written whole by its caller, and everything ahead
// of them is written here.
HMEMBLOCK NewBlock(int64_t total, bool zeroRows) {
  return zeroRows ? MemAlloc(static_cast<size_t>(total)) : MemAllocForOverwrite(static_cast<size_t>(total));
}

}  // namespace

// Always asks for zeroed rows.
int CMvrImg::Create(int width, int height, int bitCount) { return CreateDib(width, height, bitCount, true); }

// Frees first, so any failure leaves an empty image. Every size is computed in 64 bits and must
// pass PositiveSize before anything is allocated.
int CMvrImg::CreateDib(int width, int height, int bitCount, bool zeroRows) {
  Free();
  if (width <= 0 || height <= 0 || bitCount <= 0) return -1;
  const int32_t entries = mvimage::PaletteEntriesForBitCount(bitCount);
  const int64_t stride = mvimage::DibStride(width, bitCount);
  const int64_t image = stride * height;
  // The fixed header bytes, then 4 bytes per palette entry, then the rows.
  const int64_t total = mvimage::kDibHeaderBytes + 4 * entries + image;
  tag_IMAGEDESC desc{};
  if (!mvimage::PositiveSize(stride) || !mvimage::PositiveSize(image) ||
      !mvimage::PositiveSize(total) || MakeImageDescFromDib(&desc, width, height, bitCount) != 0)
    return -1;
  HMEMBLOCK block = NewBlock(total, zeroRows);
  if (block == nullptr) return -3;
  auto* header = static_cast<BITMAPINFOHEADER*>(MemLock(block));
  BITMAPINFOHEADER made{};
  made.biSize = 40;
  made.biWidth = width;
  made.biHeight = height;
  made.biPlanes = 1;
  made.biBitCount = static_cast<uint16_t>(bitCount);
  made.biCompression = BI_RGB;
  made.biSizeImage = static_cast<uint32_t>(image);
  *header = made;
  // Must follow the header copy, because the palette is found through biSize.
  WriteGrayRamp(header, entries);
  InstallBlock(block, header);
  m_Desc = desc;
  // Images made this way are always bottom-up.
  m_Desc.bottomUp = 1;
  return 0;
}

// Rows are zeroed. CreateExForOverwrite leaves them as allocated, so its caller must write every
// row and its padding, as MakeQuarter and StoreRows do.
int CMvrImg::CreateEx(int width, int height, int bitsPerSample, int colourType, int bottomUp) {
  return CreateWorking(width, height, bitsPerSample, colourType, bottomUp, true);
}

int CMvrImg::CreateExForOverwrite(int width, int height, int bitsPerSample, int colourType,
                                  int bottomUp) {
  return CreateWorking(width, height, bitsPerSample, colourType, bottomUp, false);
}

// The description uses 4-byte row alignment. Unlike CreateDib, the caller's bottomUp value is
// stored as given.
int CMvrImg::CreateWorking(int width, int height, int bitsPerSample, int colourType, int bottomUp,
                           bool zeroRows) {
  Free();
  if (width <= 0 || height <= 0) return -1;
  tag_IMAGEDESC desc{};
  BITMAPINFOHEADER made{};
  if (MakeImageDesc(&desc, width, height, bitsPerSample, colourType, 4, 0, 0, 0, 0) != 0 ||
      MakeDibHeader(&made, width, height, bitsPerSample, colourType, 0) != 0)
    return -1;
  const int64_t total = mvimage::kDibHeaderBytes + 4 * static_cast<int64_t>(desc.paletteEntries) +
                        made.biSizeImage;
  // A zero stride or an empty image is rejected even when the helpers report success.
  if (desc.stride <= 0 || made.biSizeImage == 0 || !mvimage::PositiveSize(total)) return -1;
  HMEMBLOCK block = NewBlock(total, zeroRows);
  if (block == nullptr) return -3;
  auto* header = static_cast<BITMAPINFOHEADER*>(MemLock(block));
  *header = made;
  // A 16-bit gray image reserves 65536 entries; their step is 0, so its
  // (never used) palette stays black.
  WriteGrayRamp(header, desc.paletteEntries);
  InstallBlock(block, header);
  m_Desc = desc;
  m_Desc.bottomUp = static_cast<uint16_t>(bottomUp);
  return 0;
}

// used counts the sample bytes in a row. Example: width 10, 3 channels of 8 bits gives 30; with a
// stride of 32, bytes 30 and 31 of every row are cleared.
void CMvrImg::ZeroRowPadding() {
  if (m_hDib == nullptr) return;
  const int64_t used = static_cast<int64_t>(m_Desc.width) * m_Desc.channels * m_Desc.bitsPerSample / 8;
  if (used >= m_Desc.stride) return;
  for (int y = 0; y < m_Desc.height; ++y)
    std::memset(RowPtr(y) + used, 0, static_cast<size_t>(m_Desc.stride - used));
}

// Keeps the depth, colour type, alignment, planar and bottomUp settings. The bytes already in the
// block are not rescaled; only the new header and description reinterpret them.
int CMvrImg::Resize(int width, int height) {
  if (m_hDib == nullptr) return -2;
  if (width <= 0 || height <= 0) return -1;
  const tag_IMAGEDESC& old = m_Desc;
  tag_IMAGEDESC desc{};
  BITMAPINFOHEADER made{};
  if (MakeImageDesc(&desc, width, height, old.bitsPerSample, old.colourType, old.alignment,
                    old.planar, old.byteOrder, old.reserved1, old.bottomUp) != 0 ||
      MakeDibHeader(&made, width, height, old.bitsPerSample, old.colourType, old.planar) != 0)
    return -1;
  const int64_t total = mvimage::kDibHeaderBytes + 4 * static_cast<int64_t>(desc.paletteEntries) +
                        made.biSizeImage;
  if (desc.stride <= 0 || made.biSizeImage == 0 || !mvimage::PositiveSize(total)) return -1;
  // Saved before unlocking, so a failed resize can point m_pBits back into the relocked old block.
  const ptrdiff_t bitsOffset = m_pBits - reinterpret_cast<uint8_t*>(m_pHeader);
  MemUnlock(m_hDib);
  // A block that cannot shrink still holds the smaller image.
  const bool resized = MemReAlloc(m_hDib, static_cast<size_t>(total)) != nullptr ||
                       static_cast<size_t>(total) <= MemSize(m_hDib);
  m_pHeader = static_cast<BITMAPINFOHEADER*>(MemLock(m_hDib));
  if (!resized) {
    // The old block is kept whole, locked again.
    m_pBits = reinterpret_cast<uint8_t*>(m_pHeader) + bitsOffset;
    return -3;
  }
  *m_pHeader = made;
  m_pBits = GetDibBits(m_pHeader);
  m_Desc = desc;
  return 0;
}
