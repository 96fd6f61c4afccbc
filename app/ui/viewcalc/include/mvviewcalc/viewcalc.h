// Zoom, scroll and pointer arithmetic of the image view. Pure functions of
// numbers, so the view widget only applies them. Zooms are in 1/1024 units
// (1024 = 1:1); client coordinates are pixels of the visible area, scroll
// positions pixels of the zoomed image.
#pragma once
#include <cstdint>
#include <string>

#include "mv/export.h"

namespace mvview {

inline constexpr int kZoom1 = 1024;
inline constexpr int kZoomMin = 64;
inline constexpr int kZoomMax = 16384;
inline constexpr int kFitZoomMin = 20;
inline constexpr int kNoPointer = -9999;
inline constexpr int kLine = 16;   // one scroll line
inline constexpr int kPage = 96;   // one scroll page
inline constexpr int kGridZoom = 8192;
inline constexpr const char* kFitLabel = "全体 ";

struct ZoomStep {
  int zoom;
  const char* label;
  int tag;  // the zoom action's Tag
};

// The nine zoom steps, 1/16 to x16.
MV_CLASS_EXPORT const ZoomStep* ZoomSteps();
inline constexpr int kZoomStepCount = 9;
// The step's label, or null for a zoom outside the table.
MV_CLASS_EXPORT const char* ZoomLabel(int zoom);
MV_CLASS_EXPORT bool IsZoomStep(int zoom);
// The zoom of an action Tag; any Tag outside the table means 1:1.
MV_CLASS_EXPORT int ZoomFromTag(int tag);
// Quarter divisor set by a zoom command: 16, 8, 4 for 1/16, 1/8, 1/4, else 0.
MV_CLASS_EXPORT int QuarterFlagFor(int zoom);
// Whether painting reads the quarter-scale image.
inline bool UsesQuarter(int quarterFlag, int zoom) { return quarterFlag != 0 && zoom <= 256; }
inline bool GridVisible(bool grid, int zoom) { return grid && zoom >= kGridZoom; }

// The zoom that fits the image into the client area (never enlarging).
MV_CLASS_EXPORT int CalcFitZoom(int clientWidth, int clientHeight, int width, int height);

// Image point -> client pixel and back (integer, truncated toward zero).
inline int ToClient(int x, int zoom, int scroll) {
  return static_cast<int>(static_cast<int64_t>(x) * zoom / 1024 - scroll);
}
inline int ToImage(int c, int zoom, int scroll) {
  return static_cast<int>((static_cast<int64_t>(c) + scroll) * 1024 / zoom);
}

// Scroll range (the zoomed content's extent) of one axis; 0 in fit mode.
MV_CLASS_EXPORT int ScrollRange(int zoom, int client, int size, bool fit);
// New scroll position that keeps the view's centre after a zoom change.
MV_CLASS_EXPORT int KeepCentre(int oldPos, int client, int zoom, int oldZoom);
// Scroll position that puts image coordinate x at the client's centre.
MV_CLASS_EXPORT int CentrePos(int x, int zoom, int client);
// A thumb position snapped to whole image pixels above 1:1.
MV_CLASS_EXPORT int SnapToPixel(int pos, int zoom);

struct Point {
  int x;
  int y;
  bool operator==(const Point&) const = default;
};

// Centre of the visible part of the image (zoom about the view centre).
MV_CLASS_EXPORT Point VisibleCentre(int h, int v, int clientWidth, int clientHeight, int zoom,
                                    int width, int height);

// A release counts as a click within one client pixel of the press.
inline bool IsClick(int dx, int dy) { return dx > -2 && dx < 2 && dy > -2 && dy < 2; }

enum class Arrow { Left, Up, Right, Down };
struct ArrowResult {
  bool moved;    // the pointer stays inside the image
  Point pointer;
  int scrollDx;  // -kLine, 0, kLine
  int scrollDy;
};
// One arrow key on the pointer; scrolls a line when the pointer's pixel has
// just left the client area on that side.
MV_CLASS_EXPORT ArrowResult MovePointer(Arrow key, Point pointer, int width, int height, int zoom,
                                        int h, int v, int clientWidth, int clientHeight);

struct PixelTexts {
  std::string coords;
  std::string value;
};
// Status texts of a pixel read with CMvrImg::GetPixel (samples in memory
// order B, G, R or Y, M, C, K); empty texts for other depths and channels.
MV_CLASS_EXPORT PixelTexts PixelStatus(int x, int y, int bitsPerSample, int channels,
                                       const void* pixel);

}  // namespace mvview
