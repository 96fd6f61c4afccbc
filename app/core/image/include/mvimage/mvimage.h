// Image helpers shared by the program and the plug-in: descriptor builders
// and their derived-field rules, helpers for packed DIBs in movable memory
// blocks, the byte-expansion tables of the 1- and 4-bit imports, and the
// image-file helpers. The image classes are in mvrimg.h, movraimg.h and
// movrachildimg.h.
#pragma once
#include <cstdint>
#include <cstdio>

#include "mv/dib.h"
#include "mv/export.h"
#include "mv/imagedesc.h"
#include "mvplatform/memblock.h"

struct ImageInfo;

// --- Derived-field rules ---------------------------------------------------
// Samples per pixel of a colour type (2 -> 2; 3, 4 -> 3; 5, 6, 7 -> 4; else 1).
MV_EXPORT int32_t CalcChannels(int32_t colourType);
// Bytes per row; 0 for an unsupported depth, a zero alignment, a negative width
// or a row longer than INT32_MAX bytes.
MV_EXPORT int32_t CalcLineBytes(int32_t width, int32_t bitsPerSample, int32_t colourType,
                                int32_t alignment, int32_t planar);
// Palette entries implied by a gray or palette depth (2, 4, 16, 256, 65536), else 0.
MV_EXPORT int32_t CalcPaletteEntries(int32_t bitsPerSample, int32_t colourType);

// --- Descriptor and header builders ----------------------------------------
// Each returns 0, or -1 when a size does not fit 0..INT32_MAX (that size is then 0).
// General builder.
MV_EXPORT int32_t MakeImageDesc(tag_IMAGEDESC* desc, int32_t width, int32_t height,
                                int32_t bitsPerSample, int32_t colourType, int32_t alignment,
                                int32_t planar, int32_t byteOrder, int32_t reserved,
                                int32_t bottomUp);
// Descriptor of a DIB as it stands (bottomUp 1).
MV_EXPORT int32_t MakeImageDescFromDib(tag_IMAGEDESC* desc, int32_t biWidth, int32_t biHeight,
                                       int32_t biBitCount);
// Descriptor of the TIFF library's raw rows (or its DIB when photometric is -1).
MV_EXPORT int32_t MakeImageDescFromTiff(tag_IMAGEDESC* desc, int32_t width, int32_t height,
                                        int32_t samplesPerPixel, int32_t bitsPerPixel,
                                        int32_t photometric);
// The TIFF library's image record for saving (photometric -1 for alignment 4).
MV_EXPORT int32_t MakeTiffImageInfo(ImageInfo* info, int32_t width, int32_t height,
                                    int32_t bitsPerSample, int32_t colourType, int32_t alignment);
// Header of a working-image block (16-bit samples described as 8-bit DIB bytes).
MV_EXPORT int32_t MakeDibHeader(BITMAPINFOHEADER* header, int32_t width, int32_t height,
                                int32_t bitsPerSample, int32_t colourType, int32_t planar);

// --- Packed DIBs in movable blocks ------------------------------------------
// Locks the block (it stays locked) and fills the non-null outs; -1 when it
// cannot be locked or is too small for a header.
MV_EXPORT int32_t GetDibInfo(HMEMBLOCK block, int32_t* width, int32_t* height, int32_t* stride,
                             BITMAPINFOHEADER** header, uint8_t** bits);
// First pixel row behind header and palette.
MV_EXPORT uint8_t* GetDibBits(BITMAPINFOHEADER* header);
// biWidth.
MV_EXPORT int32_t DibWidth(const BITMAPINFOHEADER* header);
// biHeight.
MV_EXPORT int32_t DibHeight(const BITMAPINFOHEADER* header);
// Palette entries the bit count implies (2, 16, 256 or 0); biClrUsed is not consulted.
MV_EXPORT int32_t DibPaletteEntries(const BITMAPINFOHEADER* header);
// 4 x DibPaletteEntries.
MV_EXPORT int32_t DibPaletteBytes(const BITMAPINFOHEADER* header);
// Copies the header with biSizeImage and biClrUsed filled in; 1, or 0 for a
// null or too small block.
MV_EXPORT int32_t ReadDibHeader(HMEMBLOCK block, BITMAPINFOHEADER* header);
// An unlocked byte copy of the block; null for a null block or no memory.
MV_EXPORT HMEMBLOCK DuplicateBlock(HMEMBLOCK block);

// --- Byte-expansion tables --------------------------------------------------
// Each returns 0, -202 for a null table, -101 for fewer than 256 entries.
// 256 bytes: v, bit-reversed with flag 2, inverted with flag 1.
MV_EXPORT int32_t MakeBitUnpackTable(uint8_t* table, int32_t length, int32_t flags);
// 256 x 8 bytes: the bits of v, MSB first (LSB first with 2), inverted with 1, 0/255 with 8.
MV_EXPORT int32_t MakeBitExpandTable(uint8_t* table, int32_t length, int32_t flags);
// 256 x 2 bytes: high then low nibble (swapped with 2), xor 15 with 1,
// bit-reversed with 4, times 17 with 8.
MV_EXPORT int32_t MakeNibbleExpandTable(uint8_t* table, int32_t length, int32_t flags);

// --- Image files --------------------------------------------------------------
// A new unlocked block holding the packed DIB of a BMP or bare DIB file, or
// null (unreadable, truncated, compressed, top-down or unsupported file).
MV_EXPORT HMEMBLOCK LoadBmpFile(const char* path);
// Writes a DIB block as a BMP file (through a temporary file): 1, or 0 on failure.
MV_EXPORT int32_t SaveBmpFile(const char* path, HMEMBLOCK block);
// Header and palette of the BMP or DIB at the file position as a new unlocked
// block; the file is left at the rows. Null on failure.
MV_EXPORT HMEMBLOCK ReadBmpHeaders(std::FILE* file);
// Layout code 0..9 of a raw file (10: unsupported) from depth, colour type and planar flag.
MV_EXPORT int32_t RawLayoutCode(int32_t bitsPerSample, int32_t colourType, int32_t planar);
// Reads a raw file into rows padded to 4 bytes: 0, -301 open, -311 read,
// -335 file too short, -201 no memory, -101 unsupported layout.
MV_EXPORT int32_t ReadRawImage(const char* path, int32_t width, int32_t height, uint8_t* dst,
                               int32_t layoutCode, int32_t swap);
// Writes rows padded to 4 bytes as an interleaved little-endian raw file: 0 or nonzero.
MV_EXPORT int32_t WriteRawImage(const char* path, int32_t width, int32_t height,
                                const uint8_t* src, int32_t layoutCode);
// Size of a file; 0 for a null path or no such file, -1 from 4 GB on.
MV_EXPORT int64_t GetFileSizeOf(const char* path);
