// File formats, save names and the placement text.
#include "mvmainwin/filerules.h"

#include <strings.h>

#include <cstdio>

#include "mvplatform/windowplace.h"

namespace mvmain {

namespace {
// The index after the last '/', or 0 when there is none.
size_t NameStart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}
}  // namespace

// Includes the dot: "x.tar.gz" gives ".gz". "/a.b/c" gives "" because that dot lies before the
// name.
std::string FileSuffix(const std::string& path) {
  const size_t start = NameStart(path);
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < start) return {};
  return path.substr(dot);
}

int FormatFromPath(const std::string& path) {
  const std::string s = FileSuffix(path);
  // A name without a suffix is read as raw.
  if (s.empty() || strcasecmp(s.c_str(), ".raw") == 0) return kFormatRaw;
  if (strcasecmp(s.c_str(), ".bmp") == 0) return kFormatBmp;
  if (strcasecmp(s.c_str(), ".tif") == 0 || strcasecmp(s.c_str(), ".tiff") == 0) return kFormatTiff;
  return kFormatNone;
}

// filterIndex is 1-based and follows the entries of SaveFilterFor for the same type. Type 16 with
// index 2 gives raw; type 1 offers no raw.
int SaveFormat(int type, int filterIndex) {
  switch (type) {
    case 1:
      return filterIndex == 1 ? kFormatBmp : filterIndex == 2 ? kFormatTiff : kFormatNone;
    case 8: case 24:
      return filterIndex == 1 ? kFormatBmp : filterIndex == 2 ? kFormatTiff
                                           : filterIndex == 3 ? kFormatRaw : kFormatNone;
    case 16: case 32: case 48: case 64:
      return filterIndex == 1 ? kFormatTiff : filterIndex == 2 ? kFormatRaw : kFormatNone;
    default:
      return kFormatNone;
  }
}

// The inverse of SaveFormat: the first index that gives the format, for example raw for type 8
// gives 3. 0 means none.
int SaveFilterIndex(int type, int format) {
  if (format == kFormatNone) return 0;
  for (int index = 1; index <= 3; ++index)
    if (SaveFormat(type, index) == format) return index;
  return 0;
}

const char* SuffixOf(int format) {
  switch (format) {
    case kFormatBmp: return ".bmp";
    case kFormatTiff: return ".tif";
    case kFormatRaw: return ".raw";
    default: return "";
  }
}

// "dir/a.tif" with ".raw" gives "dir/a.raw"; a name without a suffix just gets the suffix
// appended.
std::string ReplaceSuffix(const std::string& path, const char* suffix) {
  const std::string old = FileSuffix(path);
  return path.substr(0, path.size() - old.size()) + suffix;
}

const char* SaveFilterFor(int type) {
  switch (type) {
    case 1: return "BMPファイル(*.bmp)|*.bmp|TIFFファイル(*.tif)|*.tif|";
    case 8: case 24: return "BMPファイル(*.bmp)|*.bmp|TIFFファイル(*.tif)|*.tif|RAWファイル(*.raw)|*.raw";
    case 16: case 32: case 48: case 64: return "TIFFファイル(*.tif)|*.tif|RAWファイル(*.raw)|*.raw";
    default: return nullptr;
  }
}

// Keeps the name up to its first dot, in dialogPath: "/x/img.v1.raw" with "/y" gives "/y/img". A
// name with no dot, or starting with one, is returned whole.
std::string InitialSaveName(const std::string& current, const std::string& dialogPath) {
  const std::string name = current.substr(NameStart(current));
  const size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0) return current;
  return dialogPath + "/" + name.substr(0, dot);
}

std::optional<Placement> ParsePlacement(const std::string& text) {
  const auto v = ParsePlaceNumbers(text, 5);
  // Five numbers are needed, and width and height must be positive; the maximized flag is reduced
  // to 0 or 1.
  if (!v || (*v)[2] <= 0 || (*v)[3] <= 0) return std::nullopt;
  return Placement{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4] != 0 ? 1 : 0};
}

std::string FormatPlacement(const Placement& p) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d", p.left, p.top, p.width, p.height, p.maximized);
  return buf;
}

}  // namespace mvmain
