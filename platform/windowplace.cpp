// Secondary window places in the program INI.
#include "mvplatform/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "mvplatform/ini.h"

namespace {
constexpr long kLimit = 1000000;  // no desktop is larger; keeps sums in range
}

std::optional<WindowPlace> WindowPlaceParse(const std::string& text) {
  long v[4];
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    while (*p == ' ') ++p;
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+')) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    v[i] = std::strtol(p, &end, 10);
    if (end == p || errno != 0 || v[i] < -kLimit || v[i] > kLimit) return std::nullopt;
    p = end;
    while (*p == ' ') ++p;
    if (i < 3 && *p++ != ',') return std::nullopt;
  }
  if (*p != '\0' || v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return WindowPlace{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

std::string WindowPlaceFormat(const WindowPlace& p) {
  return std::to_string(p.left) + "," + std::to_string(p.top) + "," + std::to_string(p.width) + "," +
         std::to_string(p.height);
}

bool WindowPlaceRestore(QWidget* window, const char* ini, const char* section, const char* key) {
  const std::optional<WindowPlace> stored = WindowPlaceParse(IniGetString(ini, section, key, "").substr(0, 63));
  if (!stored) return false;
  WindowPlace p = *stored;
  const QRect wanted(p.left, p.top, p.width, p.height);
  QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect a = screen->availableGeometry();
    if (a.width() > 0 && a.height() > 0) {
      p.width = std::min(p.width, a.width());
      p.height = std::min(p.height, a.height());
      p.left = std::clamp(p.left, a.left(), a.left() + a.width() - p.width);
      p.top = std::clamp(p.top, a.top(), a.top() + a.height() - p.height);
    }
  }
  window->move(p.left, p.top);
  window->resize(p.width, p.height);
  return true;
}

void WindowPlaceStore(const QWidget* window, const char* ini, const char* section, const char* key) {
  const WindowPlace p{window->x(), window->y(), window->width(), window->height()};
  IniWriteString(ini, section, key, WindowPlaceFormat(p).c_str());
}
