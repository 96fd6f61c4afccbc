// The pixel-value grid's monospace font as glyphs. A pointer move repaints
// a few hundred short texts; placing their glyphs from one table and drawing
// them in one call spares shaping every text again on every move.
#pragma once
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QVector>

#include <array>

class QColor;
class QPainter;

class CellFont {
 public:
  explicit CellFont(const QFont& font);
  const QFont& Font() const { return font_; }
  // Width and height of a text in whole pixels, as the grid is laid out.
  int Width(const QString& text);
  int Height() const { return height_; }
  // Queues `text` (ASCII) with its top-left corner at (x, y).
  void Add(int x, int y, const QString& text);
  // Draws what was queued in one colour and forgets it.
  void Flush(QPainter& painter, const QColor& colour);

 private:
  // Glyph and advance of an ASCII character, looked up once.
  bool Glyph(char16_t c, quint32* glyph, qreal* advance);

  QFont font_;
  QRawFont raw_;
  int height_;
  int ascent_;
  std::array<qint64, 128> glyph_;  // -1: not looked up yet
  std::array<qreal, 128> advance_{};
  QVector<quint32> glyphs_;
  QVector<QPointF> positions_;
};
