// Secondary window places in the program INI.
#include "mvplatform/windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

WindowPlace WindowPlaceBeside(const WindowPlace& owner, int width, int height, const WindowPlace& area, int below) {
  const int areaRight = area.left + area.width;
  WindowPlace p{owner.left + owner.width, owner.top, width, height};
  if (p.left + width > areaRight) {
    p.left = owner.left - width;
    if (p.left < area.left) {
      p.left = areaRight - width;
      p.top = below;
    }
  }
  return WindowPlaceClamp(p, area.left, area.top, area.width, area.height);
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

namespace {
// A window placed before it is first shown has its place as the frame's
// corner. When it is then shown with a size below its least size, Qt grows
// the widget but gives the native window the new size only as it maps it,
// and then as a client rectangle at the frame's corner: a window manager
// adds its title bar above, the window opens that much higher, and closing
// it stores the higher place. The native window takes the size here instead,
// before it maps, with the frame kept at its place.
class FramePlaceKeeper : public QObject {
 public:
  explicit FramePlaceKeeper(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Show) return false;
    QWindow* native = window_->windowHandle();
    if (native != nullptr && native->size() != window_->size()) {
      const QPoint frame = window_->pos();
      native->resize(window_->size());
      native->setFramePosition(frame);
    }
    deleteLater();
    return false;
  }

 private:
  QWidget* window_;
};
}  // namespace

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
  if (!window->testAttribute(Qt::WA_WState_Created)) new FramePlaceKeeper(window);
  return true;
}

void WindowMoveBesideOwner(QWidget* window) {
  QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : nullptr;
  if (screen == nullptr) return;
  const QRect o = owner->frameGeometry();
  // The window has no frame before it is shown: take the owner's.
  const QSize frame = o.size() - owner->size();
  int below = owner->geometry().top();
  if (auto* main = qobject_cast<QMainWindow*>(owner); main && main->centralWidget())
    below = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
  const QRect a = screen->availableGeometry();
  const WindowPlace p = WindowPlaceBeside({o.x(), o.y(), o.width(), o.height()}, window->width() + frame.width(),
                                          window->height() + frame.height(), {a.x(), a.y(), a.width(), a.height()},
                                          below);
  window->move(p.left, p.top);
}

void WindowPlaceStore(const QWidget* window, const char* ini, const char* section, const char* key) {
  const WindowPlace p{window->x(), window->y(), window->width(), window->height()};
  IniWriteString(ini, section, key, WindowPlaceFormat(p).c_str());
}
