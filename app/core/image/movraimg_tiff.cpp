// CMovraImg: TIFF files whose rows a working image holds as they are (gray,
// RGB and CMYK of 8 and 16 bits), read from the file row by row straight into
// the image's rows and turned there, so no second copy of the image is held. The
// result is byte for byte that of LoadTiff and FromDib.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "mvimage/movraimg.h"
#include "tiff_rows.h"
#include "zrtiff.h"

namespace {

// Rows at least this long are read straight into the image and turned in
// place; shorter ones, or rows the image keeps in fewer samples, go through
// one piece of buffer.
constexpr int64_t kInPlaceRowBytes = 512;

struct RowTarget {
  CMvrImg* image;
  mvimage::TiffRowForm form;
  bool inPlace = false;
  std::vector<uint8_t> piece;  // without inPlace: the rows of one piece
  int32_t pieceFirst = 0;
  bool otherShape = false;  // the library's rows are not those the record describes
};

void* PlaceRow(void* context, int32_t row, int64_t rowBytes) {
  auto& t = *static_cast<RowTarget*>(context);
  const int64_t slot = int64_t{row} - t.pieceFirst;
  if (rowBytes != t.form.fileBytes || row < 0 || row >= t.image->GetDesc().height ||
      (!t.inPlace && (slot < 0 || (slot + 1) * rowBytes > static_cast<int64_t>(t.piece.size())))) {
    t.otherShape = true;
    return nullptr;
  }
  return t.inPlace ? t.image->RowPtr(row) : t.piece.data() + slot * rowBytes;
}

int32_t StoreRows(void* context, int32_t first, int32_t count, int64_t rowBytes) {
  auto& t = *static_cast<RowTarget*>(context);
  const tag_IMAGEDESC& d = t.image->GetDesc();
  const uint8_t* src = t.piece.data();
  for (int32_t i = 0; i < count; ++i, src += rowBytes) {
    uint8_t* dst = t.image->RowPtr(first + i);
    // The row is still in the cache from its reading.
    mvimage::TiffRowToImage(t.form, t.inPlace ? dst : src, dst);
    std::memset(dst + t.form.bytes, 0, static_cast<size_t>(d.stride - t.form.bytes));
  }
  t.pieceFirst = first + count;
  return 0;
}

}  // namespace

int CMovraImg::LoadTiffRows(const char* path) {
  ImageInfo info{};
  TagInfo* tags = nullptr;
  const bool described = QELTIFF_GetTagInfo(path, &tags) >= 0 && QELTIFF_TagToImageInfo(tags, &info) >= 0;
  QELTIFF_Free(tags);
  if (!described || info.photometric == 3) return kTiffOtherKind;
  tag_IMAGEDESC d;
  int fileChannels = 0;
  RowTarget target{};
  if (mvimage::TiffImageDesc(info, &d, &fileChannels) != 0 || (d.bitsPerSample != 8 && d.bitsPerSample != 16) ||
      !mvimage::TiffRowFormOf(d, fileChannels, info.photometric, &target.form))
    return kTiffOtherKind;
  CMovraImg result;
  if (int rc = result.CreateExForOverwrite(d.width, d.height, d.bitsPerSample, d.colourType, 0))
    return rc == -3 ? rc : kTiffOtherKind;
  target.image = &result;
  target.inPlace = target.form.channels == target.form.fileChannels && target.form.fileBytes >= kInPlaceRowBytes;
  if (!target.inPlace) {
    const int64_t rows = std::max<int64_t>(QELTIFF_ROW_PIECE_BYTES / target.form.fileBytes, 1);
    try {
      target.piece.resize(static_cast<size_t>(rows * target.form.fileBytes));
    } catch (const std::bad_alloc&) {
      return -3;
    }
  }
  const int32_t rc = QELTIFF_LoadRows(path, nullptr, PlaceRow, StoreRows, &target);
  if (target.otherShape) return kTiffOtherKind;
  if (rc < 0) return -4;
  TakeFrom(result);
  m_nType = m_Desc.bitsPerSample * m_Desc.channels;
  return 0;
}
