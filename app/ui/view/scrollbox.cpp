// TScrollBox: forwards the paint box's events to the view.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "mvview/childproc.h"

// Mouse tracking delivers moves without a pressed button, which the pixel read-out needs. Strong
// focus lets a click or Tab give the box key focus.
TScrollBox::TScrollBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("ScrollBox1"));
  viewport()->setObjectName(QStringLiteral("PaintBox1"));
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
}

void TScrollBox::paintEvent(QPaintEvent* event) {
  if (!view_) return;
  QPainter painter(viewport());
  view_->PaintView(painter, event->rect());
}

void TScrollBox::mousePressEvent(QMouseEvent* e) {
  if (view_) view_->MouseDown(e->button(), e->position().toPoint());
}
void TScrollBox::mouseMoveEvent(QMouseEvent* e) {
  if (view_) view_->MouseMove(e->position().toPoint());
}
void TScrollBox::mouseReleaseEvent(QMouseEvent* e) {
  if (view_) view_->MouseUp(e->button(), e->position().toPoint());
}
void TScrollBox::leaveEvent(QEvent*) {
  if (view_) view_->MouseLeave();
}
void TScrollBox::wheelEvent(QWheelEvent* e) {
  if (view_) view_->MouseWheel(e->angleDelta().y());
  viewport()->update();
}
// The view recomputes the fitting zoom and the scroll ranges for the new size.
void TScrollBox::resizeEvent(QResizeEvent*) {
  if (view_) view_->OnViewResize();
}
// Keys reach the view through its event filter; the rest go to the window.
void TScrollBox::keyPressEvent(QKeyEvent* e) { e->ignore(); }
// Scrolling only repaints. The view reads the positions from the bars while it paints, so the
// viewport contents are never shifted by dx and dy.
void TScrollBox::scrollContentsBy(int, int) { viewport()->update(); }
