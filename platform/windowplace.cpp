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

std::optional<std::vector<int>> ParsePlaceNumbers(const std::string& text, int count) {
  constexpr long kLimit = 1000000;
  std::vector<int> v;
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    while (*p == ' ') ++p;
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+')) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(p, &end, 10);
    if (end == p || errno != 0 || n < -kLimit || n > kLimit) return std::nullopt;
    v.push_back(static_cast<int>(n));
    p = end;
    while (*p == ' ') ++p;
    if (i < count - 1 && *p++ != ',') return std::nullopt;
  }
  if (*p != '\0') return std::nullopt;
  return v;
}

WindowPlace WindowPlaceClamp(WindowPlace p, int left, int top, int width, int height) {
  if (width <= 0 || height <= 0) return p;
  p.width = std::min(p.width, width);
  p.height = std::min(p.height, height);
  p.left = std::clamp(p.left, left, left + width - p.width);
  p.top = std::clamp(p.top, top, top + height - p.height);
  return p;
}

std::optional<WindowPlace> WindowPlaceParse(const std::string& text) {
  const auto v = ParsePlaceNumbers(text, 4);
  if (!v || (*v)[2] <= 0 || (*v)[3] <= 0) return std::nullopt;
  return WindowPlace{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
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
    p = WindowPlaceClamp(p, a.left(), a.top(), a.width(), a.height());
  }
  window->move(p.left, p.top);
  window->resize(p.width, p.height);
  return true;
}

void WindowPlaceStore(const QWidget* window, const char* ini, const char* section, const char* key) {
  const WindowPlace p{window->x(), window->y(), window->width(), window->height()};
  IniWriteString(ini, section, key, WindowPlaceFormat(p).c_str());
}
