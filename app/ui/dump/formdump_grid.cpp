// TFormDump: cell texts, the grid, moving the pointer and the CSV file.
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cell_font.h"
#include "mvdialogs/csvsave.h"
#include "mvdump/formdump.h"
#include "mvplatform/msgbox.h"
#include "mvplatform/usermessages.h"

namespace {
// Where the grid starts in the paint box, and the room its labels take.
constexpr int kLeft = 24;
constexpr int kTop = 16;
constexpr int kRightRoom = 26;
constexpr int kBottomRoom = 18;
}  // namespace

// A single-channel image shows only position 0 and ignores the boxes. Otherwise the position must
// lie below the channel count and its box must be ticked, so a three-channel image never reads
// chk4 at position 3.
bool TFormDump::Shown(int position) const {
  if (desc_.channels == 1) return position == 0;
  const QCheckBox* const boxes[4] = {chk1, chk2, chk3, chk4};
  return position < desc_.channels && boxes[position]->isChecked();
}

int TFormDump::ShownSample(int position) const {
  // R, G, B (C, M, Y) are memory samples 2, 1, 0; K is sample 3.
  if (desc_.channels == 1) return 0;
  // Position 0 gives sample 2, position 1 gives sample 1, position 2 gives sample 0, and position
  // 3 gives sample 3.
  return position == 3 ? 3 : 2 - position;
}

QString TFormDump::CellText(int x, int y) {
  // Query fills pixel_ for (x, y). Any nonzero result leaves the cell empty, and painting skips
  // empty cells.
  if (Query(x, y) != 0) return {};
  const bool sixteen = desc_.bitsPerSample == 16;
  // A 16-bit sample is always shown as four hex digits, whatever chkHex says.
  const bool hex = sixteen || chkHex->isChecked();
  const bool put = chkPut->isChecked();
  const int positions = desc_.channels == 1 ? 1 : std::min<int>(desc_.channels, 4);
  // The text opens with a space, and n counts the bytes written so far. At most four fields of
  // five characters plus that space fit well inside 64.
  char text[64] = " ";
  size_t n = 1;
  for (int p = 0; p < positions; ++p) {
    if (!Shown(p)) {
      // With chkPut unticked, a hidden channel keeps blanks of its field's width (5 for "%04X ", 3
      // for "%02X ", 4 for "%3u ") so the columns stay aligned. With chkPut ticked, the shown
      // values close up.
      if (!put) n += std::snprintf(text + n, sizeof text - n, "%s", sixteen ? "     " : hex ? "   " : "    ");
      continue;
    }
    const int s = ShownSample(p);
    uint16_t v16;
    // memcpy reads bytes 2s and 2s+1 without an aligned access. Sample 3 reaches bytes 6 and 7,
    // the end of the 8-byte buffer. For 8-bit images v16 is read but not used.
    std::memcpy(&v16, pixel_ + 2 * s, sizeof v16);
    const unsigned value = sixteen ? v16 : pixel_[s];
    n += std::snprintf(text + n, sizeof text - n, sixteen ? "%04X " : hex ? "%02X " : "%3u ", value);
  }
  return QString::fromLatin1(text, static_cast<int>(n));
}

CellFont& TFormDump::Cells() {
  // The font is rebuilt whenever the paint box's font differs, so the measured widths follow font
  // changes.
  if (!cellFont_ || cellFont_->Font() != PaintBox1->font()) cellFont_ = std::make_unique<CellFont>(PaintBox1->font());
  return *cellFont_;
}

QSize TFormDump::CellSize(const QString& text) {
  CellFont& cells = Cells();
  // The padding matches painting, which places text 6 pixels right and 5 down inside each cell.
  return {cells.Width(text) + 8, cells.Height() + 5};
}

TFormDump::Grid TFormDump::GridLayout() {
  Grid g{};
  // Every cell takes the width of pixel (0, 0)'s text under the present checkbox settings.
  const QSize cell = CellSize(CellText(0, 0));
  g.cellWidth = cell.width();
  g.cellHeight = cell.height();
  // A box narrower than a cell has no columns (never a negative count).
  g.columns = std::max(0, (PaintBox1->width() - kRightRoom) / g.cellWidth);
  g.rows = std::max(0, (PaintBox1->height() - kBottomRoom) / g.cellHeight);
  // The pointer is centred. With 7 columns and x_ = 100, x0 = 97 and the pointer sits in column 3.
  // With 6 columns, x0 is still 97, one column right of the middle.
  g.x0 = x_ - g.columns / 2;
  g.y0 = y_ - g.rows / 2;
  return g;
}

QSize TFormDump::LeastGridSize() {
  // The widest cell any image gives: four 16-bit samples.
  return CellSize(QStringLiteral(" FFFF FFFF FFFF FFFF ")) + QSize(kRightRoom, kBottomRoom);
}

void TFormDump::PaintBox1Paint(QPainter& p) {
  if (!HasImage()) return;
  const Grid g = GridLayout();
  CellFont& cells = Cells();
  // right and bottom are the pixel edges of the last column and row, where the closing grid lines
  // go.
  const int right = kLeft + g.columns * g.cellWidth, bottom = kTop + g.rows * g.cellHeight;
  // The offsets from the pointer, on the button face, before the grid: a
  // font taller than the room above the grid then never hides its lines.
  const QColor face = PaintBox1->palette().color(QPalette::Button);
  char label[16];
  auto addLabel = [&](int x, int y, int offset) {
    std::snprintf(label, sizeof label, "%3d", offset);
    const QString text = QString::fromLatin1(label);
    p.fillRect(x, y, cells.Width(text), cells.Height(), face);
    cells.Add(x, y, text);
  };
  // The row labels are offsets from the pointer. With 7 rows they run from -3 to 3.
  for (int r = 0; r < g.rows; ++r) addLabel(4, kTop + r * g.cellHeight + 5, g.y0 - y_ + r);
  for (int c = 0; c < g.columns; ++c) addLabel(kLeft + c * g.cellWidth, 3, g.x0 - x_ + c);
  cells.Flush(p, Qt::black);

  // The +1 includes the closing grid lines drawn at right and bottom.
  p.fillRect(kLeft, kTop, right - kLeft + 1, bottom - kTop + 1, Qt::white);
  p.setPen(Qt::blue);
  // The loop runs to <= so that n rows get n+1 lines (and n columns likewise).
  for (int r = 0; r <= g.rows; ++r) p.drawLine(kLeft, kTop + r * g.cellHeight, right, kTop + r * g.cellHeight);
  for (int c = 0; c <= g.columns; ++c) p.drawLine(kLeft + c * g.cellWidth, kTop, kLeft + c * g.cellWidth, bottom);
  // Before the first successful Move, only the empty grid is painted.
  if (!valid_) return;
  // Every cell's text on white (the grid's own), the pointer's on yellow.
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c) {
      const int x = g.x0 + c, y = g.y0 + r;
      const QString text = CellText(x, y);
      if (text.isEmpty()) continue;
      const int left = kLeft + 6 + c * g.cellWidth, top = kTop + 5 + r * g.cellHeight;
      if (x == x_ && y == y_) p.fillRect(left, top, cells.Width(text), cells.Height(), Qt::yellow);
      cells.Add(left, top, text);
    }
  cells.Flush(p, Qt::black);
}

void TFormDump::ButtonMoveClick() {
  if (!HasImage()) return;
  bool okX = false, okY = false;
  // The coordinates are parsed in base 10 after trimming. Text that fails to parse sets the ok
  // flag false.
  const int x = MemoX->text().trimmed().toInt(&okX, 10);
  const int y = MemoY->text().trimmed().toInt(&okY, 10);
  if (!okX || !okY) {
    MessageBoxShow("入力データを数値に変換できません。", nullptr, MV_ICON_WARNING, MV_BUTTONS_OK);
    return;
  }
  if (x >= 0 && y >= 0 && x < desc_.width && y < desc_.height) {
    // valid_ is set before the main window is asked to move. From then on, painting shows values
    // and saving is allowed.
    valid_ = true;
    SendMessage(main_, UM_DUMPMOVE, x, y);
  } else {
    MessageBoxShow("指定座標が画像の範囲外です。", nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK);
  }
}

std::string TFormDump::CsvText() {
  const Grid g = GridLayout();
  const bool sixteen = desc_.bitsPerSample == 16;
  const int positions = desc_.channels == 1 ? 1 : std::min<int>(desc_.channels, 4);
  int shown = 0;
  for (int p = 0; p < positions; ++p) shown += Shown(p) ? 1 : 0;
  // Each column's header holds its x value and then `shown` commas, so it spans as many fields as
  // a data pixel. With three shown channels, "97,,," lines up over " 12, 34, 56,".
  std::string out = "\"(x, y)\",";
  // With no channel shown, the header has no columns and each row holds only its y label.
  for (int c = 0; c < g.columns && shown > 0; ++c) out += std::to_string(g.x0 + c) + std::string(shown, ',');
  for (int r = 0; r < g.rows; ++r) {
    const int y = g.y0 + r;
    out += "\n" + std::to_string(y) + ",";
    for (int c = 0; c < g.columns; ++c) {
      // A pixel past the image edge keeps its columns, empty.
      if (Query(g.x0 + c, y) != 0) {
        out += std::string(shown, ',');
        continue;
      }
      for (int p = 0; p < positions; ++p) {
        if (!Shown(p)) continue;
        const int s = ShownSample(p);
        uint16_t v16;
        std::memcpy(&v16, pixel_ + 2 * s, sizeof v16);
        // CSV values are always decimal, even where the grid shows hex.
        out += " " + std::to_string(sixteen ? v16 : pixel_[s]) + ",";
      }
    }
  }
  out += "\n";
  return out;
}

void TFormDump::ButtonSaveClick() {
  if (!valid_) {
    MessageBoxShow("保存できません。", nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK);
    return;
  }
  // CsvText is passed as a function, so the grid's text is built from the layout and checkboxes at
  // the moment it is called.
  mvdlg::SaveCsvKeepingPath(iniPath_, "Dump", windowTitle(), [this] { return CsvText(); });
}
