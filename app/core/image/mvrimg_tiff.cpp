// CMvrImg: TIFF files through the TIFF library (libzrtiff.so).
#include <cstring>

#include "image_sizes.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"
#include "raw_layout.h"
#include "tiff_rows.h"
#include "zrtiff.h"

namespace {

// The same code SaveBmp returns for forms it cannot write.
constexpr int kUnsupported = -998;
constexpr int32_t kTiffMaxSide = 65535;  // width and height are written as SHORT

// Releases the library's blocks whatever path a call takes.
struct TiffBlocks {
  TagInfo* tags = nullptr;
  void* data = nullptr;
  ~TiffBlocks() {
    QELTIFF_Free(tags);
    QELTIFF_Free(data);
  }
};

// The library writes a fresh file beside the target and puts it in place
// only when complete, so a failed save leaves the old file as it was.
int SaveFile(const char* path, TagInfo* tags, const void* data, int32_t mode) {
  return QELTIFF_Save(path, tags, data, mode) < 0 ? -5 : 0;
}

// No byte swap: memory sample order B, G, R or Y, M, C, K becomes file order R, G, B or C, M, Y,
// K.
template <typename Sample>
void CopyPixels(uint8_t* dst, int dstChannels, const uint8_t* src, int srcChannels, int64_t width) {
  mvimage::ReorderSamples<Sample>(dst, dstChannels, src, srcChannels, width, false);
}

}  // namespace

// Two routes: images of up to 8 bits in colour types 0, 1 and 3 hand the whole DIB block to the
// library with mode 1, and the rest are written as raw top-down rows with mode 0.
int CMvrImg::SaveTiff(const char* path) {
  if (m_hDib == nullptr) return -2;
  if (path == nullptr) return -1;
  const tag_IMAGEDESC d = m_Desc;
  if (d.width > kTiffMaxSide || d.height > kTiffMaxSide) return kUnsupported;
  const bool dibMode = d.bitsPerSample <= 8 &&
                       (d.colourType == 0 || d.colourType == 1 || d.colourType == 3);
  TiffBlocks blocks;
  ImageInfo info;
  if (dibMode) {
    // 5-bit samples are refused before any tags are made.
    if (d.bitsPerSample == 5) return kUnsupported;
    MakeTiffImageInfo(&info, d.width, d.height, d.bitsPerSample, d.colourType, 1);
    if (QELTIFF_ImageInfoToTag(&info, &blocks.tags) < 0) return kUnsupported;
    // As in SaveBmp, a top-down image is flipped only for the save and flipped back, whatever the
    // result.
    const bool flip = d.bottomUp == 0;
    if (flip) FlipVertical();
    const int rc = SaveFile(path, blocks.tags, m_pHeader, 1);
    if (flip) FlipVertical();
    return rc;
  }
  // Raw rows, top row first, without fill bytes, samples in file order.
  if (d.planar) return kUnsupported;
  // The raw route takes only 8- or 16-bit samples of colour types 0, 3 and 5.
  if ((d.bitsPerSample != 8 && d.bitsPerSample != 16) ||
      (d.colourType != 0 && d.colourType != 3 && d.colourType != 5))
    return kUnsupported;
  const int64_t rowBytes = CalcLineBytes(d.width, d.bitsPerSample, d.colourType, 1, 0);
  // Holds a full unpadded copy of the image: rowBytes × height.
  HMEMBLOCK buffer = MemAlloc(static_cast<size_t>(rowBytes * d.height));
  if (buffer == nullptr) return -3;
  auto* rows = static_cast<uint8_t*>(MemLock(buffer));
  for (int y = 0; y < d.height; ++y) {
    // File rows go top first, so a bottom-up image is read from its last memory row.
    const uint8_t* src = RowPtr(d.bottomUp ? d.height - 1 - y : y);
    uint8_t* dst = rows + y * rowBytes;
    if (d.bitsPerSample == 16) CopyPixels<uint16_t>(dst, d.channels, src, d.channels, d.width);
    else CopyPixels<uint8_t>(dst, d.channels, src, d.channels, d.width);
  }
  MakeTiffImageInfo(&info, d.width, d.height, d.bitsPerSample, d.colourType, 1);
  int rc = kUnsupported;
  if (QELTIFF_ImageInfoToTag(&info, &blocks.tags) >= 0)
    rc = SaveFile(path, blocks.tags, rows, 0);
  // Freed on both outcomes; the tag block is freed by blocks.
  MemFree(buffer);
  return rc;
}

// The tags are read once to choose the load mode: palette files at mode 1 come back as a DIB,
// everything else at mode 0 as raw rows. Tags read after the load then replace that first
// description.
int CMvrImg::LoadTiff(const char* path) {
  if (path == nullptr) return -1;
  Free();
  ImageInfo info{};
  {
    // The inner scope frees this first tag block before the full load starts.
    TiffBlocks first;
    if (QELTIFF_GetTagInfo(path, &first.tags) < 0) return -4;
    if (QELTIFF_TagToImageInfo(first.tags, &info) < 0) return kUnsupported;
  }
  // Palette files above 8 bits have no DIB form.
  if (info.photometric == 3 && info.bitsPerPixel > 8) return kUnsupported;
  const int32_t mode = info.photometric == 3 ? 1 : 0;
  TiffBlocks blocks;
  const int32_t loaded = QELTIFF_Load(path, &blocks.tags, &blocks.data, mode);
  if (loaded < 0 || blocks.data == nullptr) return -4;
  if (QELTIFF_TagToImageInfo(blocks.tags, &info) < 0) return kUnsupported;

  tag_IMAGEDESC d;
  int fileChannels = 0;
  if (int rc = mvimage::TiffImageDesc(info, &d, &fileChannels)) return rc;
  // Created bottom-up, so file row i later lands in memory row height − 1 − i.
  if (int rc = CreateEx(d.width, d.height, d.bitsPerSample, d.colourType, 1)) return rc;

  const auto* source = static_cast<const uint8_t*>(blocks.data);
  const int64_t available = loaded;
  // Only the palette and rows are copied, skipping the library's 40-byte header; the header
  // CreateEx made is kept.
  if (d.colourType == 1) {
    // The library's DIB: 40-byte header, palette, bottom-up rows.
    const int64_t paletteBytes = DibPaletteBytes(m_pHeader);
    const int64_t bytes = paletteBytes + m_pHeader->biSizeImage;
    // loaded serves as the data's byte count; anything shorter than the header, palette and rows
    // is treated as a failed read.
    if (mvimage::kDibHeaderBytes + bytes > available) return -4;
    std::memcpy(reinterpret_cast<uint8_t*>(m_pHeader) + m_pHeader->biSize,
                source + mvimage::kDibHeaderBytes, static_cast<size_t>(bytes));
    return 0;
  }
  mvimage::TiffRowForm form;
  if (!mvimage::TiffRowFormOf(d, fileChannels, info.photometric, &form)) return kUnsupported;
  // Every file row must lie inside the loaded bytes before any row is converted.
  if (form.fileBytes * d.height > available) return -4;
  for (int i = 0; i < d.height; ++i)
    mvimage::TiffRowToImage(form, source + i * form.fileBytes, RowPtr(d.height - 1 - i));
  return 0;
}
