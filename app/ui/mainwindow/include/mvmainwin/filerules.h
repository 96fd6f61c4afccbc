// Rules of the controller that need no window: file formats by name and by
// save filter, the save dialog's initial name and filters, and the window
// placement text of the program INI.
#pragma once
#include <optional>
#include <string>

#include "mv/export.h"

namespace mvmain {

// The image channel's open filter.
inline constexpr const char* kImageFilter =
    "BMPファイル(*.bmp)|*.bmp|TIFFファイル(*.tif, *tiff)|*.tif;*.tiff|RAWファイル(*.raw)|*.raw|"
    "対応画像ファイル|*.bmp;*.tif;*.tiff;*.raw|全てのファイル|*.*";

// Image file formats of the document.
enum FileFormat { kFormatRaw = 0, kFormatBmp = 1, kFormatTiff = 2, kFormatNone = -1 };

// The file name's own suffix from its last "." on (".TIF"), empty for none.
// A dot in a folder name is not a suffix.
MV_CLASS_EXPORT std::string FileSuffix(const std::string& path);
// Format by suffix (case ignored): .bmp, .tif/.tiff, .raw or none -> raw;
// kFormatNone for any other suffix.
MV_CLASS_EXPORT int FormatFromPath(const std::string& path);
// Format for saving an image of `type` with the 1-based save filter index.
MV_CLASS_EXPORT int SaveFormat(int type, int filterIndex);
// The save filter index that writes an image of `type` in `format`; 0 when
// that type cannot be written in that format.
MV_CLASS_EXPORT int SaveFilterIndex(int type, int format);
MV_CLASS_EXPORT const char* SuffixOf(int format);
// The path with the file name's suffix replaced (or added).
MV_CLASS_EXPORT std::string ReplaceSuffix(const std::string& path, const char* suffix);
// The save dialog's filter for an image type, or null for an unknown type.
MV_CLASS_EXPORT const char* SaveFilterFor(int type);
// The save dialog's initial name: the current file's name up to its first
// "." in the dialog folder when the name has a dot after its first
// character, else the current file unchanged.
MV_CLASS_EXPORT std::string InitialSaveName(const std::string& current, const std::string& dialogPath);

struct Placement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int maximized = 0;
  bool operator==(const Placement&) const = default;
};
// "left,top,width,height,maximized"; nothing unless all five numbers parse
// and the size is positive.
MV_CLASS_EXPORT std::optional<Placement> ParsePlacement(const std::string& text);
MV_CLASS_EXPORT std::string FormatPlacement(const Placement& p);

}  // namespace mvmain
