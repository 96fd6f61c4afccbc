// CellFont.
#include "cell_font.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

#include <cmath>

CellFont::CellFont(const QFont& font) : font_(font), raw_(QRawFont::fromFont(font)) {
  const QFontMetrics metrics(font);
  height_ = metrics.height();
  ascent_ = metrics.ascent();
  // -1 marks a character that has not been looked up yet; the first Glyph call for it fills its
  // slot.
  glyph_.fill(-1);
}

bool CellFont::Glyph(char16_t c, quint32* glyph, qreal* advance) {
  // Only the 128 ASCII codes have slots. Any other character is reported missing, and Width and
  // Add skip it.
  if (c >= glyph_.size()) return false;
  if (glyph_[c] < 0) {
    const QChar ch(c);
    quint32 index = 0;
    int count = 1;
    if (!raw_.glyphIndexesForChars(&ch, 1, &index, &count) || count != 1) return false;
    QPointF step;
    raw_.advancesForGlyphIndexes(&index, &step, 1);
    glyph_[c] = index;
    advance_[c] = step.x();
  }
  *glyph = static_cast<quint32>(glyph_[c]);
  *advance = advance_[c];
  return true;
}

int CellFont::Width(const QString& text) {
  qreal width = 0;
  quint32 glyph;
  qreal advance;
  for (QChar c : text)
    if (Glyph(c.unicode(), &glyph, &advance)) width += advance;
  // Advances are summed as reals and rounded once, so a text's width does not gather per-glyph
  // rounding.
  return static_cast<int>(std::lround(width));
}

void CellFont::Add(int x, int y, const QString& text) {
  qreal pen = x;
  quint32 glyph;
  qreal advance;
  for (QChar c : text) {
    if (!Glyph(c.unicode(), &glyph, &advance)) continue;
    glyphs_.push_back(glyph);
    // Glyph-run positions are baselines, so the ascent is added to the top.
    positions_.push_back(QPointF(pen, y + ascent_));
    pen += advance;
  }
}

void CellFont::Flush(QPainter& painter, const QColor& colour) {
  if (!glyphs_.isEmpty()) {
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs_);
    run.setPositions(positions_);
    painter.setPen(colour);
    // The positions are already absolute, so the run is drawn at the origin.
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  glyphs_.clear();
  positions_.clear();
}
