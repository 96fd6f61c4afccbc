// CMvrImg: construction, copying, adopting and releasing the DIB block.
#include <algorithm>
#include <cstring>

#include "image_sizes.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"

// The zeroed description gives a new image bottomUp 0, while Free, TakeFrom and Detach leave 1.
// The p-prefixed members point at the matching fields, so they follow every later change to them.
CMvrImg::CMvrImg()
    : m_hDib(nullptr),
      m_pHeader(nullptr),
      m_pBits(nullptr),
      m_Desc{},
      pHandle(&m_hDib),
      pHeader(&m_pHeader),
      pBits(&m_pBits),
      pDesc(&m_Desc) {}

// The delegating call runs first, so Copy's Free finds a null handle and releases nothing.
CMvrImg::CMvrImg(const CMvrImg& source) : CMvrImg() { Copy(source); }

CMvrImg& CMvrImg::operator=(const CMvrImg& source) {
  Copy(source);
  return *this;
}

CMvrImg::~CMvrImg() { CMvrImg::Free(); }

// Unlocks before freeing the block. Only bottomUp is reset in the description, so width, height
// and the rest keep their old values after the block is gone.
int CMvrImg::Free() {
  if (m_hDib != nullptr) {
    MemUnlock(m_hDib);
    MemFree(m_hDib);
  }
  m_hDib = nullptr;
  m_pHeader = nullptr;
  m_pBits = nullptr;
  m_Desc.bottomUp = 1;
  return 0;
}

// A self-copy does nothing. An empty source passes on only its description. Otherwise the whole
// block is duplicated and InstallCopyOf rebases the pointers, returning -3 if duplication gave no
// block.
int CMvrImg::Copy(const CMvrImg& source) {
  if (&source == this) return 0;
  Free();
  if (source.m_hDib == nullptr) {
    m_Desc = source.m_Desc;
    return 0;
  }
  return InstallCopyOf(source, DuplicateBlock(source.m_hDib));
}

// Allocates a block of the source's size without clearing it. Copies the header and palette, each
// row's padding past its pixel bytes, and any tail past the rows. The pixel bytes themselves are
// left for the caller to write. Example: width 10, 3 channels of 8 bits gives pixels 30; with a
// stride of 32, bytes 30 and 31 of every row come from the source.
int CMvrImg::CopyAllButPixels(const CMvrImg& source) {
  if (&source == this) return 0;
  Free();
  if (source.m_hDib == nullptr) {
    m_Desc = source.m_Desc;
    return 0;
  }
  const size_t size = MemSize(source.m_hDib);
  if (int rc = InstallCopyOf(source, MemAllocForOverwrite(size))) return rc;
  auto* base = reinterpret_cast<uint8_t*>(m_pHeader);
  const auto* from = reinterpret_cast<const uint8_t*>(source.m_pHeader);
  const size_t bitsOffset = static_cast<size_t>(m_pBits - base);
  // Clamped to what the block holds past the bits, so the tail copy below never gets a negative
  // size.
  const size_t rows = std::min(static_cast<size_t>(m_Desc.stride) * static_cast<size_t>(m_Desc.height),
                               size - bitsOffset);
  const size_t pixels = (static_cast<size_t>(m_Desc.width) * m_Desc.channels * m_Desc.bitsPerSample + 7) / 8;
  std::memcpy(base, from, bitsOffset);
  // When a row has no padding (pixels equals stride), the loop does not run at all.
  for (int y = 0; y < m_Desc.height && pixels < static_cast<size_t>(m_Desc.stride); ++y) {
    const size_t row = bitsOffset + static_cast<size_t>(y) * m_Desc.stride;
    std::memcpy(base + row + pixels, from + row + pixels, m_Desc.stride - pixels);
  }
  std::memcpy(base + bitsOffset + rows, from + bitsOffset + rows, size - bitsOffset - rows);
  return 0;
}

// A null block leaves this image empty with a reset description and returns -3. Otherwise the bits
// keep the same offset from the header that they have in the source.
int CMvrImg::InstallCopyOf(const CMvrImg& source, HMEMBLOCK block) {
  if (block == nullptr) {
    m_Desc = tag_IMAGEDESC{};
    m_Desc.bottomUp = 1;
    return -3;
  }
  auto* base = static_cast<uint8_t*>(MemLock(block));
  m_hDib = block;
  m_pHeader = reinterpret_cast<BITMAPINFOHEADER*>(base);
  m_pBits = base + (source.m_pBits - reinterpret_cast<const uint8_t*>(source.m_pHeader));
  m_Desc = source.m_Desc;
  return 0;
}

// Finds the bits through the header itself. The caller must set m_Desc afterwards.
void CMvrImg::InstallBlock(HMEMBLOCK block, BITMAPINFOHEADER* header) {
  m_hDib = block;
  m_pHeader = header;
  m_pBits = GetDibBits(header);
}

// Moves the block, still locked, with no copy. The other image is left empty with bottomUp 1.
void CMvrImg::TakeFrom(CMvrImg& other) {
  if (&other == this) return;
  Free();
  m_hDib = other.m_hDib;
  m_pHeader = other.m_pHeader;
  m_pBits = other.m_pBits;
  m_Desc = other.m_Desc;
  other.m_hDib = nullptr;
  other.m_pHeader = nullptr;
  other.m_pBits = nullptr;
  other.m_Desc.bottomUp = 1;
}

// Ownership passes only on a 0 return. On -1 the block has been unlocked but not freed, so the
// caller still owns it, as LoadBmp shows by freeing it.
int CMvrImg::Attach(HMEMBLOCK block) {
  Free();
  if (block == nullptr) return -1;
  auto* header = static_cast<BITMAPINFOHEADER*>(MemLock(block));
  if (header == nullptr) return -3;
  // The block comes from outside (clipboard, capture): its header must
  // describe rows that lie inside it.
  const int64_t blockSize = static_cast<int64_t>(MemSize(block));
  bool valid = blockSize >= mvimage::kDibHeaderBytes && header->biSize >= 40 &&
               header->biWidth > 0 && header->biHeight > 0;
  tag_IMAGEDESC desc{};
  if (valid) {
    // The header, palette and stride × height rows must all fit in the block's real size before
    // any row is trusted.
    const int64_t stride = mvimage::DibStride(header->biWidth, header->biBitCount);
    const int64_t rows = stride * header->biHeight;
    const int64_t needed = static_cast<int64_t>(header->biSize) + DibPaletteBytes(header) + rows;
    valid = mvimage::PositiveSize(stride) && mvimage::PositiveSize(rows) && needed <= blockSize &&
            MakeImageDescFromDib(&desc, header->biWidth, header->biHeight, header->biBitCount) == 0;
  }
  if (!valid) {
    MemUnlock(block);
    return -1;
  }
  InstallBlock(block, header);
  m_Desc = desc;
  // An attached block is always marked bottom-up.
  m_Desc.bottomUp = 1;
  return 0;
}

// Returns the block as it is and gives up ownership to the caller. As in Free, only bottomUp is
// reset in the description.
HMEMBLOCK CMvrImg::Detach() {
  HMEMBLOCK block = m_hDib;
  m_hDib = nullptr;
  m_pHeader = nullptr;
  m_pBits = nullptr;
  m_Desc.bottomUp = 1;
  return block;
}
