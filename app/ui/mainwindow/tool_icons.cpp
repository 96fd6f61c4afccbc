// Tool-bar pictures, each drawn on a 16 x 16 grid and rendered at the sizes
// a screen may ask for.
#include "tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegularExpression>
#include <QTransform>

#include <cmath>
#include <map>

namespace mvmain {
namespace {

using Drawing = void (*)(QPainter&);

// These colours are shared by several pictures: the outline ink, the sheet fill, and the arrow
// colour of Undo, which Redo reuses.
const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kArrow(0x2a, 0x6c, 0xc0);

// Every stroke in the pictures uses this pen shape, with rounded ends and corners, unless a
// picture switches to Qt::NoPen.
QPen Line(const QColor& colour, qreal width = 1.0) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws a page outlined in ink, with grey rules every 2 units, inset 2 from each side.
void Sheet(QPainter& p, const QRectF& r) {
  p.setPen(Line(kInk));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.setPen(Line(QColor(0x90, 0x90, 0x90)));
  // The rules start 3 below the top and must lie under bottom - 1. For QRectF(1.5, 1.5, 8, 10) the
  // bottom is 11.5, so rules fall at y 4.5, 6.5 and 8.5, each running from x 3.5 to 7.5; 10.5 is
  // not below 10.5.
  for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2) p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Open(QPainter& p) {
  const QColor edge(0x8a, 0x66, 0x14);
  QPainterPath back;
  // Coordinates ending in .5 put 1-unit lines on pixel centres at 16 pixels, so they stay sharp
  // there.
  back.moveTo(1.5, 3.5);
  back.lineTo(6.0, 3.5);
  back.lineTo(7.5, 5.5);
  back.lineTo(13.5, 5.5);
  back.lineTo(13.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.setPen(Line(edge));
  p.setBrush(QColor(0xd9, 0xa8, 0x32));
  p.drawPath(back);
  // The flap is drawn after the back and keeps the same edge pen, so it covers the back's lower
  // part.
  const QPointF flap[] = {{4.0, 8.0}, {15.5, 8.0}, {13.5, 13.5}, {1.5, 13.5}};
  p.setBrush(QColor(0xf6, 0xd2, 0x6a));
  p.drawPolygon(flap, 4);
}

void SaveAs(QPainter& p) {
  p.setPen(Line(QColor(0x1c, 0x3a, 0x68)));
  p.setBrush(QColor(0x3c, 0x6e, 0xb4));
  // The picture is a rounded body with a white rectangle along its top edge and a grey one along
  // its bottom; that grey rectangle holds a small dark bar.
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(0xc8, 0xd0, 0xd8));
  p.drawRect(QRectF(4.5, 9.5, 7, 5));
  p.setBrush(QColor(0x1c, 0x3a, 0x68));
  p.drawRect(QRectF(9.0, 10.5, 1.5, 3));
}

// An arrow that turns back to the left; Redo draws it mirrored.
void Undo(QPainter& p) {
  QPainterPath hook;
  hook.moveTo(13.0, 13.0);
  // The curve ends at x 5.5, inside the head whose base lies at x 6.5, so no gap shows between
  // shaft and head.
  hook.cubicTo(13.5, 7.0, 10.0, 5.5, 5.5, 5.5);
  p.setPen(Line(kArrow, 2.2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  const QPointF head[] = {{1.0, 5.5}, {6.5, 1.0}, {6.5, 10.0}};
  p.setPen(Qt::NoPen);
  p.setBrush(kArrow);
  p.drawPolygon(head, 3);
}

void Redo(QPainter& p) {
  // QTransform(-1, 0, 0, 1, 16, 0) maps x to 16 - x, mirroring the grid about its centre line, so
  // Undo's tip at x 1.0 lands at 15.0. Passing true combines it with Render's scale instead of
  // replacing it.
  p.setTransform(QTransform(-1, 0, 0, 1, 16, 0), true);
  Undo(p);
}

void Copy(QPainter& p) {
  // The second sheet is drawn later, so it covers the lower right of the first.
  Sheet(p, QRectF(1.5, 1.5, 8, 10));
  Sheet(p, QRectF(6.5, 4.5, 8, 10));
}

void Paste(QPainter& p) {
  p.setPen(Line(QColor(0x6a, 0x48, 0x1c)));
  p.setBrush(QColor(0xc8, 0x96, 0x50));
  p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
  p.setBrush(QColor(0x9a, 0x9a, 0x9a));
  p.setPen(Line(kInk));
  p.drawRect(QRectF(4.5, 1.5, 4, 3));
  // The sheet is drawn last, so it lies over the board and the small grey rectangle at its top.
  Sheet(p, QRectF(6.5, 6.5, 8, 8));
}

void Lens(QPainter& p) {
  // The handle is drawn before the glass, so the filled circle covers the handle's inner end.
  p.setPen(Line(kInk, 2.4));
  p.drawLine(QPointF(10.0, 10.0), QPointF(14.5, 14.5));
  p.setPen(Line(kInk, 1.4));
  p.setBrush(QColor(0xdc, 0xea, 0xf8));
  p.drawEllipse(QPointF(6.5, 6.5), 5.0, 5.0);
  p.setPen(Line(kInk, 1.6));
  // This bar makes the lens a minus sign; the pen is left set for ZoomIn.
  p.drawLine(QPointF(4.0, 6.5), QPointF(9.0, 6.5));
}

void ZoomIn(QPainter& p) {
  Lens(p);
  // This reuses the pen that Lens left set, so both bars of the plus have the same width.
  p.drawLine(QPointF(6.5, 4.0), QPointF(6.5, 9.0));
}

void ZoomOut(QPainter& p) { Lens(p); }

// "1:1" in strokes, sharp at 16 pixels where a font would blur.
void Actual(QPainter& p) {
  p.setPen(Line(kInk, 2.0));
  // Each stroke at x 3.5 and x 12.5 gets a short serif from (x - 2, 4.5) up to its top at (x,
  // 2.5).
  for (qreal x : {3.5, 12.5}) {
    p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
    p.drawLine(QPointF(x - 2.0, 4.5), QPointF(x, 2.5));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  // The two squares between the strokes form the colon.
  p.drawRect(QRectF(7.0, 5.0, 2, 2));
  p.drawRect(QRectF(7.0, 10.0, 2, 2));
}

// The whole picture inside its frame's corners.
void Whole(QPainter& p) {
  p.setPen(Line(QColor(0x2e, 0x5e, 0x9e)));
  p.setBrush(QColor(0xcf, 0xe3, 0xf7));
  p.drawRect(QRectF(4.5, 4.5, 7, 7));
  const QPointF hill[] = {{4.5, 11.5}, {7.5, 7.5}, {9.5, 9.5}, {11.5, 8.0}, {11.5, 11.5}};
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x4c, 0x9a, 0x3c));
  p.drawPolygon(hill, 5);
  p.setPen(Line(kInk, 1.5));
  p.setBrush(Qt::NoBrush);
  for (int corner = 0; corner < 4; ++corner) {
    // corner % 2 picks the right side and corner / 2 the bottom, and the 4-unit arms point inward.
    // For corner 3, x = y = 14.5 and dx = dy = -4, so the bracket runs (10.5, 14.5), (14.5, 14.5),
    // (14.5, 10.5).
    const qreal x = corner % 2 ? 14.5 : 1.5, y = corner / 2 ? 14.5 : 1.5;
    const qreal dx = corner % 2 ? -4 : 4, dy = corner / 2 ? -4 : 4;
    const QPointF bracket[] = {{x + dx, y}, {x, y}, {x, y + dy}};
    p.drawPolyline(bracket, 3);
  }
}

// The view's pointer cross.
void Jump(QPainter& p) {
  const QColor red(0xc8, 0x28, 0x28);
  p.setPen(Line(red, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8.0, 8.0), 4.5, 4.5);
  // The ticks cross the ring and stop 3 units from the centre, leaving room for the centre dot.
  p.drawLine(QPointF(8.0, 0.5), QPointF(8.0, 5.0));
  p.drawLine(QPointF(8.0, 11.0), QPointF(8.0, 15.5));
  p.drawLine(QPointF(0.5, 8.0), QPointF(5.0, 8.0));
  p.drawLine(QPointF(11.0, 8.0), QPointF(15.5, 8.0));
  p.setPen(Qt::NoPen);
  p.setBrush(red);
  p.drawEllipse(QPointF(8.0, 8.0), 1.2, 1.2);
}

void Grid(QPainter& p) {
  p.setPen(Line(QColor(0x70, 0x70, 0x70)));
  p.setBrush(kPaper);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  // 6.17 and 9.83 split the 11-unit span from 2.5 to 13.5 into three cells of about 3.67 each.
  for (qreal v : {6.17, 9.83}) {
    p.drawLine(QPointF(v, 2.5), QPointF(v, 13.5));
    p.drawLine(QPointF(2.5, v), QPointF(13.5, v));
  }
  // The outline is stroked again in ink last, so the grey inner lines do not show over the border.
  p.setPen(Line(kInk));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

// Pixels around the pointer, the middle one marked: the pixel-value window.
void Pixels(QPainter& p) {
  static const int grays[9] = {0xe8, 0xb8, 0x88, 0xc8, 0x98, 0x68, 0xa8, 0x78, 0x48};
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 9; ++i) {
    p.setBrush(QColor(grays[i], grays[i], grays[i]));
    // i % 3 gives the column and i / 3 the row, on a 5-unit pitch. Cell 4, the middle one, is
    // QRectF(6, 6, 4, 4), and the frame drawn next, at 5.5 to 10.5, surrounds it.
    p.drawRect(QRectF(1.0 + (i % 3) * 5, 1.0 + (i / 3) * 5, 4, 4));
  }
  p.setPen(Line(QColor(0xd0, 0x20, 0x20), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(5.5, 5.5, 5, 5));
}

// Arrows that go round: the values follow the mouse all the time.
void Follow(QPainter& p) {
  const QColor green(0x2e, 0x8b, 0x3c);
  p.setPen(Line(green, 2.0));
  p.setBrush(Qt::NoBrush);
  // Qt arc angles are in sixteenths of a degree, counter-clockwise from 3 o'clock. The arc starts
  // at 100° and sweeps 250° to 350°, leaving a gap at the top right.
  p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 250 * 16);
  const qreal a = 100 * 3.14159265358979 / 180;
  // The tip is the arc's start point: the centre (8, 8) plus radius 5.5 at 100°, with y subtracted
  // because screen y grows downward. That puts it at about (7.04, 2.58).
  const QPointF tip(8.0 + 5.5 * std::cos(a), 8.0 - 5.5 * std::sin(a));
  const QPointF head[] = {tip + QPointF(4.0, 0.0), tip + QPointF(-1.0, -3.8), tip + QPointF(-1.0, 3.8)};
  p.setPen(Qt::NoPen);
  p.setBrush(green);
  p.drawPolygon(head, 3);
}

// A gear wheel.
void Options(QPainter& p) {
  QPainterPath wheel;
  wheel.addEllipse(QPointF(8.0, 8.0), 5.0, 5.0);
  for (int i = 0; i < 8; ++i) {
    QPainterPath tooth;
    tooth.addRect(QRectF(-1.5, -7.5, 3, 4));
    // Each tooth is a 3 x 4 rectangle from 3.5 to 7.5 above the origin. It is rotated in 45°
    // steps, moved to the centre and united with the disc; the hole is cut out afterwards, so one
    // outline traces both edges.
    wheel = wheel.united(QTransform().translate(8.0, 8.0).rotate(45.0 * i).map(tooth));
  }
  QPainterPath hole;
  hole.addEllipse(QPointF(8.0, 8.0), 2.0, 2.0);
  p.setPen(Line(kInk));
  p.setBrush(QColor(0x8c, 0x94, 0xa0));
  p.drawPath(wheel.subtracted(hole));
}

QIcon Render(Drawing draw) {
  QIcon icon;
  // Each picture is painted once at 16, 24 and 32 pixels on a transparent pixmap, scaled so the
  // 16-unit grid fills it. QIcon then offers the nearest size where it is shown.
  for (int size : {16, 24, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    // Painting must end before the pixmap is added to the icon.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon ToolBarIcon(const std::string& actionName) {
  // The map is built on the first call only. A name not in it yields a null QIcon, which callers
  // can test with isNull().
  static const std::map<std::string, Drawing> drawings = {
      {"OpenAction", Open},       {"SaveAsAction", SaveAs},   {"UndoAction", Undo},
      {"RedoAction", Redo},       {"CopyAction", Copy},       {"PasteAction", Paste},
      {"ZoomAction", ZoomIn},     {"WideAction", ZoomOut},    {"Dsp100Action", Actual},
      {"DspAllAction", Whole},    {"JumpMarkAction", Jump},   {"GridAction", Grid},
      {"DumpAction", Pixels},     {"FreeAction", Follow},     {"OptionAction", Options},
  };
  auto it = drawings.find(actionName);
  return it == drawings.end() ? QIcon() : Render(it->second);
}

QString ToolTipOfCaption(const QString& caption) {
  QString tip = caption;
  // The bracketed mnemonic, such as "(&S)" in ASCII or full-width parentheses, goes first;
  // removing '&' first would leave "(S)" behind. Then the ellipsis goes, then any '&' that marked
  // a letter in place, so "Save &As..." becomes "Save As".
  tip.remove(QRegularExpression(QStringLiteral("\\(&.\\)|（&.）")));
  tip.remove(QStringLiteral("..."));
  tip.remove(QLatin1Char('&'));
  return tip.trimmed();
}

}  // namespace mvmain
