// The place of a secondary window kept in an INI key as
// "left,top,width,height". A stored place is used only when it holds four
// numbers with a positive size, and then moved and shrunk onto a screen, so
// a value from another desktop or a hand-edited file never hides a window.
#pragma once
#include <QMargins>
#include <QSize>

#include <optional>
#include <string>
#include <vector>
#include "mv/export.h"

class QScreen;
class QWidget;

struct WindowPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// `count` comma-separated integers, spaces allowed around them, each within
// +-1,000,000 (no desktop is larger, so sums stay in range); nothing unless
// the text is exactly that.
MV_CLASS_EXPORT std::optional<std::vector<int>> ParsePlaceNumbers(const std::string& text, int count);
// The place moved and shrunk to lie inside the area; unchanged for an empty area.
MV_CLASS_EXPORT WindowPlace WindowPlaceClamp(WindowPlace place, int areaLeft, int areaTop, int areaWidth,
                                             int areaHeight);
// The place only moved to lie inside the area, or at its left and top edges
// where it is larger; unchanged for an empty area.
MV_CLASS_EXPORT WindowPlace WindowPlaceInside(WindowPlace place, const WindowPlace& area);

// A window's place (the frame's corner, the window's size) fitted to the
// area with its frame, which adds `frame` around the window: the size cut to
// what the area leaves beside the frame, yet no smaller than `least` (nor
// than 1 x 1), and the frame moved into the area (WindowPlaceInside).
// Unchanged for an empty area.
MV_CLASS_EXPORT WindowPlace WindowPlaceFit(WindowPlace place, const QMargins& frame, const QSize& least,
                                           const WindowPlace& area);

// The top-left corner for a window of frame size `size` beside the owner's
// frame `owner`, within `area`: right of the owner, else left of it, level
// with its top. Where neither side has room it lies over the owner at the
// area's right edge, its top at `below` (where the owner's menu and tool
// bar end), so that those stay in sight.
MV_CLASS_EXPORT WindowPlace WindowPlaceBeside(const WindowPlace& owner, int width, int height, const WindowPlace& area,
                                              int below);

// "%d,%d,%d,%d" with spaces allowed around the numbers; nothing unless all
// four are numbers and the size is positive.
MV_CLASS_EXPORT std::optional<WindowPlace> WindowPlaceParse(const std::string& text);
MV_CLASS_EXPORT std::string WindowPlaceFormat(const WindowPlace& place);

// Gives the window the place (the frame's corner and the window's size),
// fitted to the screen with its frame (WindowPlaceFit, with the least size
// set so far). The frame is the window's own where it has one, else its
// owner's (a window has none before it is first shown). A window not shown
// yet is fitted once more as it is shown, by the size it is shown with (a
// layout grows it to its least size only then), and once more when a
// window manager frames it: a frame larger than the screen then makes the
// window smaller. Returns the place given. Without a screen the place is
// taken as it is.
MV_CLASS_EXPORT WindowPlace WindowPlaceApply(QWidget* window, WindowPlace place, QScreen* screen);
// Applies the place stored under the key (at most 63 characters are read)
// with WindowPlaceApply, on the screen it names or else the primary one.
// false, and the window keeps its place, when the key is empty or not a
// valid place. A window whose stored size is below its least size opens at
// the stored place all the same where the screen has room: only its size
// grows.
MV_CLASS_EXPORT bool WindowPlaceRestore(QWidget* window, const char* ini, const char* section, const char* key);
// Moves a window that has no stored place beside the window of its parent
// (WindowPlaceBeside on the parent's screen); nothing without a parent.
MV_CLASS_EXPORT void WindowMoveBesideOwner(QWidget* window);
// Moves a window that has no stored place to the centre of the primary
// screen, frame included.
MV_CLASS_EXPORT void WindowMoveToScreenCentre(QWidget* window);
// Whether the window stands where the program last placed it (by the
// functions above, or as it kept the window on the screen): its user did
// not move or resize it since.
MV_CLASS_EXPORT bool WindowStandsWhereGiven(const QWidget* window);
// Writes the window's place to the key where its user moved or resized the
// window; a window that stands where it was given changes a stored place no
// more, and is written only where none is stored.
MV_CLASS_EXPORT void WindowPlaceStore(const QWidget* window, const char* ini, const char* section, const char* key);
