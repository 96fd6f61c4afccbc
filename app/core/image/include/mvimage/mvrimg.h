// CMvrImg: the container of one packed DIB (header, palette, rows) in a
// movable memory block, kept locked while the container holds it.
#pragma once
#include <cstdint>

#include "mv/dib.h"
#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvplatform/memblock.h"

// Results: 0 success, -1 bad argument, -2 no image or unsupported depth,
// -3 out of memory; the file operations add -4 read failure, -5 write
// failure and -998 an image kind the file cannot hold.
class MV_CLASS_EXPORT CMvrImg {
 public:
  CMvrImg();
  CMvrImg(const CMvrImg& source);
  CMvrImg& operator=(const CMvrImg& source);
  virtual ~CMvrImg();

  // Duplicates the source's block and takes its descriptor; -3 (and empty)
  // when the duplicate cannot be made.
  int Copy(const CMvrImg& source);
  // As Copy, but the pixels are left for the caller to write, every one:
  // the header, palette, row padding and any bytes behind the rows are
  // copied. -3 (and empty) when the block cannot be had.
  int CopyAllButPixels(const CMvrImg& source);
  // A DIB of the given bit count with a gray-ramp palette (bottomUp 1).
  int Create(int width, int height, int bitCount);
  // A working-image block (rows padded to 4 bytes, 16-bit samples as DIB bytes).
  int CreateEx(int width, int height, int bitsPerSample, int colourType, int bottomUp);
  // As CreateEx, but the rows are left undefined: for callers that write
  // every byte of every row, padding included, so no pass goes on zeros.
  int CreateExForOverwrite(int width, int height, int bitsPerSample, int colourType, int bottomUp);
  // Sets the bytes of each row behind its pixels (the padding to 4 bytes) to 0.
  void ZeroRowPadding();
  // Re-sizes the block for a new size; the old bytes stay where they were.
  int Resize(int width, int height);
  int Free();
  // Adopts a packed DIB block; on failure the caller still owns it.
  int Attach(HMEMBLOCK block);
  // Hands the block out, still locked once; the container is left empty.
  HMEMBLOCK Detach();

  int GetPaletteEntry(int index, RGBQUAD* entry) const;
  int SetPaletteEntry(int index, RGBQUAD entry);
  // True for the plain gray ramp of a 1-, 4- or 8-bit palette.
  bool IsGrayPalette() const;
  // Four samples of the depth in memory order (B, G, R or Y, M, C, K); gray
  // fills the first three.
  int GetPixel(void* pixel, int x, int y) const;
  int Fill(uint16_t value);
  // Exchanges the rows top to bottom; bottomUp is not changed.
  int FlipVertical();

  // Image files.
  int SaveBmp(const char* path);
  int LoadBmp(const char* path);
  int SaveRaw(const char* path);
  // Returns the raw reader's codes (-301, -311, -335, -201, -101) unchanged.
  int LoadRaw(const char* path, int width, int height, int bitsPerSample, int colourType,
              int planar, int byteOrder);
  int SaveTiff(const char* path);
  int LoadTiff(const char* path);

  bool HasImage() const { return m_hDib != nullptr; }
  HMEMBLOCK GetHandle() const { return m_hDib; }
  BITMAPINFOHEADER* GetHeader() const { return m_pHeader; }
  uint8_t* GetBits() const { return m_pBits; }
  const tag_IMAGEDESC& GetDesc() const { return m_Desc; }
  // Start of row y as the pixels lie in memory (no bottom-up mapping).
  uint8_t* RowPtr(int y) const { return m_pBits + static_cast<int64_t>(y) * m_Desc.stride; }

 protected:
  // Create and CreateEx, with the rows zeroed or left for the caller to write.
  int CreateDib(int width, int height, int bitCount, bool zeroRows);
  int CreateWorking(int width, int height, int bitsPerSample, int colourType, int bottomUp, bool zeroRows);
  // Installs `block`, of the source's size and layout, with the source's
  // descriptor; -3 (and empty) for a null block, one that could not be had.
  int InstallCopyOf(const CMvrImg& source, HMEMBLOCK block);
  // Installs a locked block whose header lies at its start.
  void InstallBlock(HMEMBLOCK block, BITMAPINFOHEADER* header);
  // Moves another container's block and descriptor into this one.
  void TakeFrom(CMvrImg& other);

  HMEMBLOCK m_hDib;
  BITMAPINFOHEADER* m_pHeader;
  uint8_t* m_pBits;
  tag_IMAGEDESC m_Desc;

 public:
  // Set once by the constructors; the derived classes and the document reach
  // the members through them.
  HMEMBLOCK* const pHandle;
  BITMAPINFOHEADER** const pHeader;
  uint8_t** const pBits;
  tag_IMAGEDESC* const pDesc;
};
