// TChildProc: painting of the image, the grid and the pointer cross.
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <climits>

#include "mvimage/movrachildimg.h"
#include "mvview/childproc.h"
#include "picture.h"
#include "stretch.h"

using namespace mvview;

namespace {

// A horizontal or vertical line from a to b without its end point.
void Segment(QPainter& p, QPoint a, QPoint b) {
  QPoint end = b;
  if (a.y() == b.y()) {
    if (b.x() == a.x()) return;
    end.rx() += b.x() > a.x() ? -1 : 1;
  } else {
    end.ry() += b.y() > a.y() ? -1 : 1;
  }
  p.drawLine(a, end);
}

// Polyline of two segments, each without its end point except the joint.
void Corner(QPainter& p, QPoint a, QPoint b, QPoint c) {
  Segment(p, a, b);
  Segment(p, b, c);
}

}  // namespace

void TChildProc::PaintView(QPainter& painter, const QRect& clip) {
  if (!ImageShown()) return;
  CMovraChildImg* slot = document_->CurrentSlot();
  // The pictures draw from the slot's rows: never from rows the document has
  // replaced or moved without telling the view yet.
  if (slot->GetDisplaySource() == nullptr || displayRows_ != PictureRowsOf(slot->GetDisplaySource()) ||
      quarterRows_ != PictureRowsOf(slot->GetQuarter()))
    RebuildPictures();

  const tag_IMAGEDESC& d = slot->GetMain()->GetDesc();
  const int h = HScroll();
  const int v = VScroll();
  const bool quarter = UsesQuarter(quarterFlag_, zoom_) && !quarter_.isNull();

  // The background shows only where the picture does not cover it: client
  // pixels wholly inside the image are drawn over anyway. (The quarter
  // image's missing last columns and rows never fill a whole client pixel.)
  painter.save();
  QRegion background(clip);
  if (quarter || !display_.isNull()) {
    auto end = [this](int64_t size, int scroll) {
      return static_cast<int>(std::min<int64_t>(size * zoom_ / 1024 - scroll, INT_MAX / 2));
    };
    background -= QRect(QPoint(-h, -v), QPoint(end(d.width, h) - 1, end(d.height, v) - 1));
  }
  for (const QRect& r : background) {
    painter.fillRect(r, Qt::white);
    painter.fillRect(r, QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::DiagCrossPattern));
  }
  const int left = std::clamp(ToImage(clip.left(), zoom_, h) - 1, 0, d.width);
  const int top = std::clamp(ToImage(clip.top(), zoom_, v) - 1, 0, d.height);
  const int right = std::clamp(ToImage(clip.right() + 1, zoom_, h) + 1, 0, d.width);
  const int bottom = std::clamp(ToImage(clip.bottom() + 1, zoom_, v) + 1, 0, d.height);

  // Logical coordinates are image pixels.
  const double z = zoom_ / 1024.0;
  painter.setClipRect(clip);
  painter.translate(-h, -v);
  painter.scale(z, z);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const int stretch = *options_.stretch;
  if (CombinesDropped(stretch, zoom_) && !display_.isNull()) {
    // The dropped pixels are combined into each client pixel, drawn 1:1; the
    // quarter image has dropped them already, so it is not used.
    if (combined_.isNull() || combinedZoom_ != zoom_ || combinedMode_ != stretch) {
      combined_ = CombinedReduction(display_, zoom_, stretch);
      combinedZoom_ = zoom_;
      combinedMode_ = stretch;
    }
    painter.resetTransform();
    const QRect source = clip.translated(h, v).intersected(combined_.rect());
    if (!source.isEmpty()) painter.drawImage(source.topLeft() - QPoint(h, v), combined_, source);
  } else if (quarter) {
    // The quarter image holds every fourth pixel: draw whole quarter pixels.
    const int ql = left / 4, qt = top / 4;
    const int qr = std::min((right + 3) / 4, quarter_.width());
    const int qb = std::min((bottom + 3) / 4, quarter_.height());
    if (qr > ql && qb > qt)
      painter.drawImage(QRect(ql * 4, qt * 4, (qr - ql) * 4, (qb - qt) * 4), quarter_,
                        QRect(ql, qt, qr - ql, qb - qt));
  } else if (!display_.isNull()) {
    if (right > left && bottom > top)
      painter.drawImage(QRect(left, top, right - left, bottom - top), display_,
                        QRect(left, top, right - left, bottom - top));
  }
  painter.resetTransform();
  if (display_.isNull()) painter.drawText(100, 100, QStringLiteral("Windows GDIエラー"));

  if (GridVisible(*options_.grid != 0, zoom_)) {
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 0));
    const int x0 = ToClient(left, zoom_, h), x1 = ToClient(right, zoom_, h);
    const int y0 = ToClient(top, zoom_, v), y1 = ToClient(bottom, zoom_, v);
    for (int y = top; y <= bottom; ++y) {
      const int cy = ToClient(y, zoom_, v);
      painter.drawLine(x0, cy, x1 - 1, cy);
    }
    for (int x = left; x <= right; ++x) {
      const int cx = ToClient(x, zoom_, h);
      painter.drawLine(cx, y0, cx, y1 - 1);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  PaintPointer(painter);
  painter.restore();
  // The overlay sees the whole visible image, whatever part is repainted,
  // so a partial repaint draws the same curves as a full one.
  const int cw = ClientWidth(), ch = ClientHeight();
  const ViewArea area{zoom_, h, v, cw, ch,
                      std::clamp(ToImage(0, zoom_, h), 0, d.width), std::clamp(ToImage(0, zoom_, v), 0, d.height),
                      std::clamp(ToImage(cw - 1, zoom_, h) + 1, 0, d.width),
                      std::clamp(ToImage(ch - 1, zoom_, v) + 1, 0, d.height)};
  document_->PaintOverlay(painter, area);
}

void TChildProc::PaintPointer(QPainter& p) {
  if (pointer_.x == kNoPointer) return;
  const int x = ToClient(pointer_.x, zoom_, HScroll()) + zoom_ / 2048;
  const int y = ToClient(pointer_.y, zoom_, VScroll()) + zoom_ / 2048;
  auto arms = [&] {
    Segment(p, {x - 24, y}, {x - 1, y});
    Segment(p, {x + 2, y}, {x + 24, y});
    Segment(p, {x, y - 24}, {x, y - 1});
    Segment(p, {x, y + 2}, {x, y + 24});
  };
  if (*options_.cross != 0) {
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(Qt::black, 0));
    Corner(p, {x - 24, y - 1}, {x - 1, y - 1}, {x - 1, y - 24});
    Corner(p, {x + 1, y - 24}, {x + 1, y - 1}, {x + 24, y - 1});
    Corner(p, {x - 24, y + 1}, {x - 1, y + 1}, {x - 1, y + 24});
    Corner(p, {x + 1, y + 24}, {x + 1, y + 1}, {x + 24, y + 1});
    p.setPen(QPen(Qt::white, 0));
    arms();
  } else {
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 0));
    arms();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}
