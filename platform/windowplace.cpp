// Secondary window places in the program INI.
#include "mvplatform/windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QVariant>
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
  return WindowPlaceInside(p, {left, top, width, height});
}

WindowPlace WindowPlaceInside(WindowPlace p, const WindowPlace& area) {
  if (area.width <= 0 || area.height <= 0) return p;
  p.left = std::max(std::min(p.left, area.left + area.width - p.width), area.left);
  p.top = std::max(std::min(p.top, area.top + area.height - p.height), area.top);
  return p;
}

namespace {
// What a frame with these margins adds to the window's size.
QSize FrameExtra(const QMargins& m) { return {m.left() + m.right(), m.top() + m.bottom()}; }
}  // namespace

WindowPlace WindowPlaceFit(WindowPlace p, const QMargins& frame, const QSize& least, const WindowPlace& area) {
  if (area.width <= 0 || area.height <= 0) return p;
  const QSize extra = FrameExtra(frame);
  p.width = std::max({std::min(p.width, area.width - extra.width()), least.width(), 1});
  p.height = std::max({std::min(p.height, area.height - extra.height()), least.height(), 1});
  const WindowPlace f = WindowPlaceInside({p.left, p.top, p.width + extra.width(), p.height + extra.height()}, area);
  p.left = f.left;
  p.top = f.top;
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
// The margins of the window's frame; none before it is framed.
QMargins OwnFrameMargins(const QWidget* window) {
  const QRect f = window->frameGeometry();
  const QRect g = window->geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// What a frame adds around the window: its own frame where it has one, else
// its owner's, else nothing.
QMargins FrameMarginsOf(const QWidget* window) {
  const QMargins own = OwnFrameMargins(window);
  const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  return own.isNull() && owner != nullptr ? OwnFrameMargins(owner) : own;
}

WindowPlace PlaceOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
WindowPlace PlaceOf(const QWidget* window) { return {window->x(), window->y(), window->width(), window->height()}; }

// The place the program last gave the window, kept on the window: a window
// standing there at the end was not moved or resized by its user.
constexpr char kGivenPlace[] = "mvGivenPlace";
void NoteGivenPlace(QWidget* window) { window->setProperty(kGivenPlace, QRect(window->pos(), window->size())); }

// Fits the window, its frame's corner at `corner` and the size it has now,
// to the screen with its frame: moved onto it, and made smaller where the
// frame is larger than the screen. Returns the place it is to stand at.
QRect KeepOnScreen(QWidget* window, QPoint corner, const QScreen& screen) {
  const WindowPlace p = WindowPlaceFit({corner.x(), corner.y(), window->width(), window->height()},
                                       FrameMarginsOf(window), window->minimumSize(),
                                       PlaceOf(screen.availableGeometry()));
  if (p.width != window->width() || p.height != window->height()) window->resize(p.width, p.height);
  if (p.left != corner.x() || p.top != corner.y()) window->move(p.left, p.top);
  return {p.left, p.top, p.width, p.height};
}

// A window given a place before it is shown takes it only as it is shown,
// and may grow until then (its layout's least size, a panel shown, a table
// filled): it is kept on the screen once more by the size it is shown with,
// and, where a window manager frames it only then, once more by its frame.
// That is reckoned from the place it was shown at: while the window is
// being framed, Qt may see it for a moment at the frame's inside corner.
// A shown window takes a move only once the window system has made it, so
// the place given is noted as the window stands once it is there.
//
// Its place is the frame's corner. When it is shown with a size below its
// least size, Qt grows the widget but gives the native window the new size
// only as it maps it, and then as a client rectangle at the frame's corner:
// a window manager adds its title bar above, the window opens that much
// higher, and closing it stores the higher place. The native window takes
// the size here instead, before it maps, with the frame kept at its place.
class ShownPlaceKeeper : public QObject {
 public:
  ShownPlaceKeeper(QWidget* window, QScreen* screen) : QObject(window), window_(window), screen_(screen) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (!shown_ && event->type() == QEvent::Show) {
      shown_ = true;
      Keep(window_->pos());
      shownAt_ = window_->pos();
      MapAtTheFrame();
      NoteGivenPlace(window_);
      // Some window systems frame a window before it shows.
      if (!OwnFrameMargins(window_).isNull()) Done();
    } else if (shown_ && moved && !OwnFrameMargins(window_).isNull()) {
      if (!framed_) {
        framed_ = true;
        framedAt_ = Keep(shownAt_);
      }
      // The move or resize is yet to be made.
      if (window_->pos() != framedAt_.topLeft() || window_->size() != framedAt_.size()) return false;
      NoteGivenPlace(window_);
      Done();
    }
    // Without a window manager a window never gets a frame: the keeper waits
    // on, doing nothing.
    return false;
  }

 private:
  // Framed and placed: the keeper's work is done.
  void Done() {
    window_->removeEventFilter(this);
    deleteLater();
  }
  bool Placed() const { return !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)); }
  QRect Keep(QPoint corner) {
    return Placed() && screen_ != nullptr ? KeepOnScreen(window_, corner, *screen_)
                                          : QRect(window_->pos(), window_->size());
  }
  void MapAtTheFrame() {
    QWindow* native = window_->windowHandle();
    if (!Placed() || native == nullptr ||
        (native->size() == window_->size() && native->framePosition() == window_->pos()))
      return;
    const QPoint frame = window_->pos();
    native->resize(window_->size());
    native->setFramePosition(frame);
  }

  QWidget* window_;
  QPointer<QScreen> screen_;
  bool shown_ = false;
  QPoint shownAt_;
  bool framed_ = false;
  QRect framedAt_;  // the frame's corner and the window's size, kept on the screen
};

// The program placed the window: so it stands now, and it is kept on the
// screen as it is shown.
void Given(QWidget* window, QScreen* screen) {
  NoteGivenPlace(window);
  if (!window->isVisible()) new ShownPlaceKeeper(window, screen);
}
}  // namespace

WindowPlace WindowPlaceApply(QWidget* window, WindowPlace p, QScreen* screen) {
  const QMargins frame = FrameMarginsOf(window);
  const WindowPlace area = screen != nullptr ? PlaceOf(screen->availableGeometry()) : WindowPlace{};
  p = WindowPlaceFit(p, frame, window->minimumSize(), area);
  // Kept within the least size set so far (a layout sets its own as the
  // window is shown) and the largest; placed by the size it took.
  window->resize(p.width, p.height);
  p = WindowPlaceFit({p.left, p.top, window->width(), window->height()}, frame, window->size(), area);
  window->move(p.left, p.top);
  Given(window, screen);
  return p;
}

bool WindowPlaceRestore(QWidget* window, const char* ini, const char* section, const char* key) {
  const std::optional<WindowPlace> stored = WindowPlaceParse(IniGetString(ini, section, key, "").substr(0, 63));
  if (!stored) return false;
  const WindowPlace& p = *stored;
  QScreen* screen = QGuiApplication::screenAt(QRect(p.left, p.top, p.width, p.height).center());
  WindowPlaceApply(window, p, screen != nullptr ? screen : QGuiApplication::primaryScreen());
  return true;
}

void WindowMoveBesideOwner(QWidget* window) {
  QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : nullptr;
  if (screen == nullptr) return;
  const QRect o = owner->frameGeometry();
  const QSize frame = window->size() + FrameExtra(FrameMarginsOf(window));
  int below = owner->geometry().top();
  if (auto* main = qobject_cast<QMainWindow*>(owner); main && main->centralWidget())
    below = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
  const WindowPlace p =
      WindowPlaceBeside(PlaceOf(o), frame.width(), frame.height(), PlaceOf(screen->availableGeometry()), below);
  window->move(p.left, p.top);
  Given(window, screen);
}

void WindowMoveToScreenCentre(QWidget* window) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame(window->pos(), window->size() + FrameExtra(FrameMarginsOf(window)));
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
  Given(window, screen);
}

bool WindowStandsWhereGiven(const QWidget* window) {
  const QVariant given = window->property(kGivenPlace);
  return given.isValid() && given.toRect() == QRect(window->pos(), window->size());
}

void WindowPlaceStore(const QWidget* window, const char* ini, const char* section, const char* key) {
  // A window its user did not move or resize keeps the place stored, which
  // may be another copy's by now; where none is stored it gets the one it
  // stands at.
  const auto write = WindowStandsWhereGiven(window) ? IniWriteDefault : IniWriteString;
  write(ini, section, key, WindowPlaceFormat(PlaceOf(window)).c_str());
}
