// Operation wrappers: the layer between the document's execution step and the
// image-operation libraries. Each takes the destination (the current image,
// already created at its final size and type) and the source (the backup
// image, never changed here), prepares what the library does not do itself,
// calls one library entry point and finishes the image type and palette.
// Library results are returned unchanged; the document maps them.
#pragma once
#include <cstdint>

#include "mv/export.h"
#include "mv/optcommon.h"
#include "mvimage/movraimg.h"
#include "mvparams/prmrecords.h"

struct tag_HISTDATA;

// Border methods of the common block.
enum {
  kBorderCopy = 0,     // destination starts as a copy of the source
  kBorderZero = 1,     // filled with 0
  kBorderMiddle = 2,   // filled with 127 / 32767
  kBorderMaximum = 3,  // filled with 255 / 65535
  kBorderMirror = 4,   // the source mirror-padded by n, cropped afterwards
};

// Border steps. For method 4 `padded` receives a mirror-padded copy of the
// source, which the library then reads; the source itself is never padded.
// 0, -1 (n too large), -2 (no image), -3 (no memory) or -999.
MV_CLASS_EXPORT int FnPrepareBorder(CMovraImg* dst, const CMovraImg* src, int method, int n, CMovraImg* padded);
// Method 4 only: crops the destination by n on every side.
MV_CLASS_EXPORT int FnFinishBorder(CMovraImg* dst, int method, int n);

// FuncId 2: palette to the gray ramp, type 8.
MV_CLASS_EXPORT int FnBinaryToGray(CMovraImg* img);
// 1 when the image is 8-bit gray and every sample is 0 or 255, else 0.
MV_CLASS_EXPORT int FnIsTwoLevel(const CMovraImg* img);
// FuncId 3-5: RASTER_Depth through the record's tables; type from the result.
MV_CLASS_EXPORT int FnDepth(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common,
                            const tag_DEPTHPRM* record);
// FuncId 5 preview of an 8-to-8 gray conversion: only the palette changes.
MV_CLASS_EXPORT int FnDepthPalette(CMovraImg* dst, const CMovraImg* src, const tag_DEPTHPRM* record);
MV_CLASS_EXPORT int FnGrayScale(CMovraImg* dst, const CMovraImg* src);
MV_CLASS_EXPORT int FnChannelMixer(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common,
                                   const tag_CHMIXPRM* record);
// Binarisation: palette entries 1..254 black, type 1.
MV_CLASS_EXPORT int FnMonoChrome(CMovraImg* dst, const CMovraImg* src, const tag_MONOPRM* record);
MV_CLASS_EXPORT int FnInverse(CMovraImg* dst, const CMovraImg* src);
// Neighbourhood filters (border steps around the call).
MV_CLASS_EXPORT int FnSmooth(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common,
                             const tag_AVEPRM* record);
MV_CLASS_EXPORT int FnRankFilter(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common,
                                 const tag_RANKPRM* record);
MV_CLASS_EXPORT int FnEdge(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common,
                           const tag_EDGEPRM* record);
MV_CLASS_EXPORT int FnMorphology(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common,
                                 const tag_MORPHPRM* record);
MV_CLASS_EXPORT int FnCustomFilter(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common,
                                   const tag_CUSTOMPRM* record);
// Geometric operations (background from the blank level).
MV_CLASS_EXPORT int FnReCanvas(CMovraImg* dst, const CMovraImg* src, const tag_RECANVASPRM* record);
MV_CLASS_EXPORT int FnDeInterlace(CMovraImg* dst, const CMovraImg* src, const tag_DEINTERPRM* record);
MV_CLASS_EXPORT int FnAffine(CMovraImg* dst, const CMovraImg* src, const tag_OPTCOMMON* common,
                             const tag_AFFINEPRM* record);
// Labeling of a two-level image into an 8-bit gray label image: 0, -3 (no
// memory), -5 (more than 255 regions) or -6 (too many provisional labels).
MV_CLASS_EXPORT int FnLabeling(CMovraImg* dst, const CMovraImg* src, int32_t* count);
// Measurements. The histogram record is zeroed first, so its tables are
// null unless the library handed some over.
MV_CLASS_EXPORT int FnHistogram(const CMovraImg* img, const tag_OPTCOMMON* common, tag_HISTDATA* record);
MV_CLASS_EXPORT int FnAnalyLocation(const CMovraImg* img, const tag_OPTCOMMON* common, tag_ANALYLOCPRM* record);
MV_CLASS_EXPORT int FnAnalyColor(const CMovraImg* img, const tag_OPTCOMMON* common, tag_ANALYCOLPRM* record);

// Channel count to colour type: 1 gray 0, 3 RGB 3, 4 CMYK 5, else -1.
MV_CLASS_EXPORT int FnColorTypeOfChannels(int channels);
// Output size of an affine transformation around the record's centre: 0,
// or -1 (sizes untouched) when a side falls outside 1..INT32_MAX.
MV_CLASS_EXPORT int FnAffineSize(int32_t* width, int32_t* height, tag_AFFINEPRM record);
// Gray ramp (reversed when asked) with entry `value` in yellow; 0.
MV_CLASS_EXPORT int FnHighlightPalette(CMovraImg* img, int value, int reverse);
