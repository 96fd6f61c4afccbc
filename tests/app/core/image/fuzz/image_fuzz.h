// What the image-file fuzz entries share: an image read in is shown as the
// document shows it, and must come back the same from the program's own file.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "mvimage/movrachildimg.h"

namespace imagefuzz {

// Display tables for every image type: the high byte of 16-bit samples, and
// plain ramps for the CMYK methods.
inline const tag_DISPLAYLUT& Tables() {
  static std::vector<uint8_t> wide(65536), narrow(256);
  static const tag_DISPLAYLUT tables = [] {
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(i >> 8);
    for (size_t i = 0; i < narrow.size(); ++i) narrow[i] = static_cast<uint8_t>(i);
    const uint8_t* w = wide.data();
    return tag_DISPLAYLUT{w, {w, w, w}, {w, w, w, w}, narrow.data(), narrow.data(), 0};
  }();
  return tables;
}

// The image in a slot with its display images and information text, for
// every CMYK display method.
inline void Show(const CMovraImg& image) {
  CMovraChildImg slot;
  *slot.GetMain() = image;
  tag_DISPLAYLUT tables = Tables();
  for (tables.cmykMethod = 0; tables.cmykMethod < 4; ++tables.cmykMethod) slot.MakeDisplay(tables);
  slot.MakeInfoText();
}

// Type, size and every row's samples (fill bytes left out).
inline std::vector<uint8_t> Contents(const CMovraImg& image) {
  const tag_IMAGEDESC& d = image.GetDesc();
  std::vector<uint8_t> out;
  const int32_t head[] = {image.GetType(), d.width, d.height, d.bitsPerSample, d.channels};
  out.insert(out.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head + 5));
  const size_t bytes = static_cast<size_t>(d.width) * d.channels * (d.bitsPerSample / 8);
  for (int y = 0; y < d.height; ++y) out.insert(out.end(), image.RowPtr(y), image.RowPtr(y) + bytes);
  return out;
}

// The file the program writes of `image` in `format` (0 raw, 1 BMP, 2 TIFF)
// reads back as the same image; raw files with the image's own description.
inline void RequireRoundTrip(CMovraImg& image, int format) {
  const std::string path = (mvfuzz::WorkDir() / "round-trip").string();
  mvfuzz::Require(image.Save(path.c_str(), format) == 0);
  const tag_IMAGEDESC& d = image.GetDesc();
  CMovraImg back;
  mvfuzz::Require(back.Load(path.c_str(), format, d.width, d.height, d.bitsPerSample, d.colourType, 0, 0) == 0);
  mvfuzz::Require(Contents(back) == Contents(image));
}

}  // namespace imagefuzz
