/* ZRTIFF: reading and writing uncompressed TIFF files.
 *
 * Reads the first image of a baseline TIFF file in either byte order (chunky
 * samples, no compression, 1 to 4 samples, 1, 4, 8, 16, 24, 32, 48 or 64 bits
 * per pixel) and writes little-endian files in strips of 8 rows. Every block
 * the library hands out comes from the standard heap and is released with
 * QELTIFF_Free. The library keeps its parse and write state in module
 * variables: one call at a time. */
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "mv/export.h"

/* Geometry of one image, provided by the caller. */
typedef struct ImageInfo {
  int32_t width;            /* pixels per row */
  int32_t height;           /* rows */
  uint16_t samplesPerPixel; /* samples per pixel */
  uint16_t bitsPerPixel;    /* total bits of one pixel */
  int32_t photometric;      /* TIFF PhotometricInterpretation; -1 when made from a DIB */
} ImageInfo;

#ifdef __cplusplus
static_assert(sizeof(ImageInfo) == 16, "ImageInfo is 16 bytes");
static_assert(offsetof(ImageInfo, samplesPerPixel) == 8, "ImageInfo layout");
static_assert(offsetof(ImageInfo, bitsPerPixel) == 10, "ImageInfo layout");
static_assert(offsetof(ImageInfo, photometric) == 12, "ImageInfo layout");
#else
_Static_assert(sizeof(ImageInfo) == 16, "ImageInfo is 16 bytes");
_Static_assert(offsetof(ImageInfo, photometric) == 12, "ImageInfo layout");
#endif

/* Tag block made by the library: a 16-bit entry count, 12-byte entries (tag,
 * type, count, value) in host byte order, then a data area that external
 * values point into. Opaque to callers: they only pass it back. */
typedef struct TagInfo TagInfo;

/* Tag block of the first image of a file: 0, -1 out null, -2 not readable. */
MV_EXPORT int32_t QELTIFF_GetTagInfo(const char* path, TagInfo** out);
/* Pixels of the first image, mode 0 raw rows or 1 packed DIB: byte size or a negative code.
 * Only WhiteIsZero, BlackIsZero, RGB, palette and CMYK (photometric 0, 1, 2, 3, 5) are
 * read; any other photometric interpretation, and a file without the entry, gives -4 in
 * every mode. */
MV_EXPORT int32_t QELTIFF_Load(const char* path, TagInfo** tags, void** data, int32_t mode);
/* Takes `count` rows of the image from row `first` (0 = top) on, packed,
 * `rowBytes` bytes each, as mode 0 of QELTIFF_Load delivers them; a nonzero
 * answer stops the reading. */
typedef int32_t (*QELTIFF_RowSink)(void* context, int32_t first, int32_t count, const void* rows,
                                   int64_t rowBytes);
/* The rows of mode 0 handed to sink a few at a time, top row first, instead of one block:
 * 0, or QELTIFF_Load's codes (-1 also for a null sink), -6 when the sink stopped it. */
MV_EXPORT int32_t QELTIFF_LoadRows(const char* path, TagInfo** tags, QELTIFF_RowSink sink, void* context);
/* Image record from a tag block (out may be null): the block's byte size, or -1. */
MV_EXPORT int32_t QELTIFF_TagToImageInfo(TagInfo* block, ImageInfo* out);
/* -1 unreadable, 0 not TIFF, else (compression << 16) | byte-order mark; read the result as unsigned. */
MV_EXPORT int32_t QELTIFF_IsTiffFile(const char* path);
/* Releases a block the library returned; null is ignored. Returns 0. */
MV_EXPORT int32_t QELTIFF_Free(void* block);
/* Minimal tag block for an image record: 0, or -1 for an unknown bitsPerPixel. */
MV_EXPORT int32_t QELTIFF_ImageInfoToTag(const ImageInfo* info, TagInfo** out);
/* Image record and colour map from a packed DIB (40-byte header first): 0 or -1. */
MV_EXPORT int32_t QELTIFF_DIBToImageInfo(const void* dib, ImageInfo* out);
/* Writes a file from raw rows described by tags (mode 0) or a packed DIB (mode 1): 0 or a negative code. */
MV_EXPORT int32_t QELTIFF_Save(const char* path, TagInfo* tags, const void* data, int32_t mode);
