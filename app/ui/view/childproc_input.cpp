// TChildProc: mouse, wheel, keys and the status texts.
#include <QApplication>
#include <QKeyEvent>

#include "mvimage/movrachildimg.h"
#include "mvplatform/usermessages.h"
#include "mvview/childproc.h"

using namespace mvview;

// Converts each axis separately with the current zoom and that axis's scroll position.
Point TChildProc::ToImagePoint(QPoint client) const {
  return {ToImage(client.x(), zoom_, HScroll()), ToImage(client.y(), zoom_, VScroll())};
}

// Both texts are cleared first, so a point outside the image or a non-zero GetPixel result leaves
// them empty. The status message is sent either way.
void TChildProc::UpdatePixelStatus(int x, int y) {
  coordText_.clear();
  pixelText_.clear();
  CMovraChildImg* slot = document_ ? document_->CurrentSlot() : nullptr;
  uint16_t pixel[4] = {};
  if (slot && slot->GetMain()->GetPixel(pixel, x, y) == 0) {
    const tag_IMAGEDESC& d = slot->GetMain()->GetDesc();
    PixelTexts t = PixelStatus(x, y, d.bitsPerSample, d.channels, pixel);
    coordText_ = std::move(t.coords);
    pixelText_ = std::move(t.value);
  }
  Notify(UM_STATUSTEXT, x, y);
}

// A left press inside the image starts a click and records both the image point and the client
// point. A press beyond the right or bottom edge removes the pointer.
void TChildProc::MouseDown(Qt::MouseButton button, QPoint client) {
  if (!ImageShown() || button != Qt::LeftButton) return;
  const Point p = ToImagePoint(client);
  const tag_IMAGEDESC& d = document_->CurrentSlot()->GetMain()->GetDesc();
  if (p.x < d.width && p.y < d.height) {
    pressImage_ = p;
    pressClient_ = client;
    clickState_ = 1;
  } else {
    pointer_ = {kNoPointer, kNoPointer};
    Invalidate();
  }
}

// With the free option set, every move reports the image point. Leaving the viewport while pressed
// cancels the pending click, so a later release does not place the pointer.
void TChildProc::MouseMove(QPoint client) {
  if (!ImageShown()) return;
  const Point p = ToImagePoint(client);
  UpdatePixelStatus(p.x, p.y);
  if (*options_.free != 0) Notify(UM_POINTERMOVED, p.x, p.y);
  lastMouse_ = p;
  if (clickState_ == 1 && !scrollBox_->viewport()->rect().contains(client)) clickState_ = 0;
}

void TChildProc::MouseLeave() { clickState_ = 0; }

// The pointer moves only when the press started a click and IsClick accepts the client-pixel
// distance to the release. It goes to the pressed image point, not to the release point.
void TChildProc::MouseUp(Qt::MouseButton button, QPoint client) {
  if (!ImageShown()) return;
  if (button == Qt::LeftButton && clickState_ == 1) {
    const QPoint d = client - pressClient_;
    if (IsClick(d.x(), d.y())) {
      pointer_ = pressImage_;
      Notify(UM_POINTERMOVED, pointer_.x, pointer_.y);
      Invalidate();
    }
  }
  clickState_ = 0;
  scrollBox_->viewport()->unsetCursor();
}

// Any wheel step scrolls one kLine, whatever its size; a positive delta scrolls up.
void TChildProc::MouseWheel(int delta) {
  if (!ImageShown() || delta == 0) return;
  ScrollBy(0, delta > 0 ? -kLine : kLine);
}

// Page keys and Ctrl+Left/Right scroll whether or not an image is shown. Plain arrows are consumed
// even with no image. With an image, MovePointer decides the new pointer and any scroll that goes
// with it.
bool TChildProc::DialogKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_PageUp: ScrollBy(0, -kLine); return true;
    case Qt::Key_PageDown: ScrollBy(0, kLine); return true;
    default: break;
  }
  if (ctrl && key == Qt::Key_Left) {
    ScrollBy(-kLine, 0);
    return true;
  }
  if (ctrl && key == Qt::Key_Right) {
    ScrollBy(kLine, 0);
    return true;
  }
  Arrow arrow;
  switch (key) {
    case Qt::Key_Left: arrow = Arrow::Left; break;
    case Qt::Key_Up: arrow = Arrow::Up; break;
    case Qt::Key_Right: arrow = Arrow::Right; break;
    case Qt::Key_Down: arrow = Arrow::Down; break;
    default: return false;
  }
  if (!ImageShown()) return true;
  const tag_IMAGEDESC& d = document_->CurrentSlot()->GetMain()->GetDesc();
  const ArrowResult r = MovePointer(arrow, pointer_, d.width, d.height, zoom_, HScroll(),
                                    VScroll(), ClientWidth(), ClientHeight());
  if (r.moved) {
    pointer_ = r.pointer;
    Notify(UM_POINTERMOVED, pointer_.x, pointer_.y);
    if (r.scrollDx != 0 || r.scrollDy != 0) ScrollBy(r.scrollDx, r.scrollDy);
    Invalidate();
  }
  return true;
}

// Key presses of both hooked windows go to DialogKey first; keys it handles are consumed.
bool TChildProc::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (DialogKey(key->key(), key->modifiers())) return true;
  }
  return QObject::eventFilter(watched, event);
}
