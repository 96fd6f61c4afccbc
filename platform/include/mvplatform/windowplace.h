// The place of a secondary window kept in an INI key as
// "left,top,width,height". A stored place is used only when it holds four
// numbers with a positive size, and then moved and shrunk onto a screen, so
// a value from another desktop or a hand-edited file never hides a window.
#pragma once
#include <optional>
#include <string>
#include "mv/export.h"

class QWidget;

struct WindowPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowPlace&) const = default;
};

// "%d,%d,%d,%d" with spaces allowed around the numbers; nothing unless all
// four are numbers and the size is positive.
MV_CLASS_EXPORT std::optional<WindowPlace> WindowPlaceParse(const std::string& text);
MV_CLASS_EXPORT std::string WindowPlaceFormat(const WindowPlace& place);

// Applies the place stored under the key (at most 63 characters are read),
// kept on the screen it names or else the primary one. false, and the window
// keeps its place, when the key is empty or not a valid place.
MV_CLASS_EXPORT bool WindowPlaceRestore(QWidget* window, const char* ini, const char* section, const char* key);
// Writes the window's place to the key.
MV_CLASS_EXPORT void WindowPlaceStore(const QWidget* window, const char* ini, const char* section, const char* key);
