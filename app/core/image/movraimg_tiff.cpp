// CMovraImg: TIFF files whose rows a working image holds as they are (gray,
// RGB and CMYK of 8 and 16 bits), read from the file a few rows at a time
// straight into place, so no second copy of the image is ever held. The
// result is byte for byte that of LoadTiff and FromDib.
#include <cstring>

#include "mvimage/movraimg.h"
#include "tiff_rows.h"
#include "zrtiff.h"

namespace {

struct RowTarget {
  CMvrImg* image;
  mvimage::TiffRowForm form;
  bool otherShape = false;  // the library's rows are not those the record describes
};

int32_t StoreRows(void* context, int32_t first, int32_t count, const void* rows, int64_t rowBytes) {
  auto& t = *static_cast<RowTarget*>(context);
  const tag_IMAGEDESC& d = t.image->GetDesc();
  if (rowBytes != t.form.fileBytes || first < 0 || count < 0 || count > d.height - first) {
    t.otherShape = true;
    return 1;
  }
  const auto* src = static_cast<const uint8_t*>(rows);
  for (int32_t i = 0; i < count; ++i, src += rowBytes) {
    uint8_t* dst = t.image->RowPtr(first + i);
    mvimage::TiffRowToImage(t.form, src, dst);
    std::memset(dst + t.form.bytes, 0, static_cast<size_t>(d.stride - t.form.bytes));
  }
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
  const int32_t rc = QELTIFF_LoadRows(path, nullptr, StoreRows, &target);
  if (target.otherShape) return kTiffOtherKind;
  if (rc < 0) return -4;
  TakeFrom(result);
  m_nType = m_Desc.bitsPerSample * m_Desc.channels;
  return 0;
}
