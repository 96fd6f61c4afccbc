// Grids that scroll by whole cells, as a string grid does. Scroll value v
// shows the v-th row (column) that scrolls first, starting exactly at the
// edge of the headers, or of the leading columns that stay in place; the
// last value shows the last row and column whole and may leave room after
// them. Qt's own per-item scrolling lays the last cell flush with the far
// edge instead and cuts the first one beside the header.
//
// Every grid of the program is a WholeCellGrid<QTableView> or
// WholeCellGrid<QTableWidget>; WholeCellScroll holds the behaviour.
#pragma once
#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <unordered_map>
#include <utility>

#include "mv/export.h"

class QStyleOptionHeader;

namespace mvdlg {

// A header that draws the right edge of every column where it is: also
// after the last column and after a column shown alone, where the style
// leaves the line out.
class MV_CLASS_EXPORT GridHeaderView : public QHeaderView {
 public:
  GridHeaderView(Qt::Orientation orientation, QWidget* parent);

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

// Whole-cell scrolling of one table view, kept by the view that it serves.
// The view must call it from its overrides as WholeCellGrid does.
//
// A column that changes its width (a value grew, the user dragged it) keeps
// a current cell that stood whole in view whole in view.
//
// Columns the user resizes stay readable: the leading columns that stay in
// place leave at least the least room beside them, and no other column is
// wider than the room, so that scrolling by whole columns shows every cell
// whole. Both are applied again whenever the grid's width changes; a column
// held narrower grows back to the width asked for as the room allows.
class MV_CLASS_EXPORT WholeCellScroll {
 public:
  // Gives the view per-item scrolling and GridHeaderView headers.
  explicit WholeCellScroll(QTableView* view);

  // The leading columns that stay in place sideways (a view laid over the
  // grid shows them); 0 by default.
  void SetFixedColumns(int count);
  int FixedColumns() const { return fixedColumns_; }
  // The width the fixed columns leave at least for the others.
  void SetLeastRoom(int pixels);
  // The width right of the fixed columns, the height below the header.
  int Room(Qt::Orientation orientation) const;

  struct Values {
    int horizontal, vertical;
  };
  Values Current() const;
  // After the table's own geometry update: both ranges in whole cells, the
  // values `kept` from before it (as far as the ranges allow), the header
  // offsets of the values. true when an offset moved.
  bool Fit(Values kept);
  // After the scroll bars moved: the header offsets of their values. true
  // when an offset moved.
  bool ApplyOffsets();
  // The values that bring the cell of `index` into view whole, as `hint`
  // asks, clear of the headers and the fixed columns (a cell larger than
  // the room starts at their edge). false for an index of no cell shown.
  bool ScrollTo(const QModelIndex& index, QAbstractItemView::ScrollHint hint);

 private:
  struct Axis;
  Axis Along(Qt::Orientation orientation) const;
  // `grown`: pixels wider than before (negative when narrower).
  void ColumnResized(int logical, int grown);
  // Whether the current cell showed whole before column `changedColumn`
  // grew by `grown` pixels.
  bool CurrentWhole(int changedColumn, int grown) const;
  int Wanted(int logical);
  void KeepColumnsInRoom();

  QTableView* view_;
  int fixedColumns_ = 0;
  int leastRoom_ = 0;
  std::unordered_map<int, int> wanted_;  // column widths asked for, before the room held them
  bool keeping_ = false;                 // KeepColumnsInRoom resizes columns itself
  bool keepCurrent_ = false;             // Fit brings the current cell whole into view
};

// `View` (QTableView or a class derived from it) scrolled by whole cells.
template <class View>
class WholeCellGrid : public View {
 public:
  template <class... Args>
  explicit WholeCellGrid(Args&&... args) : View(std::forward<Args>(args)...), cells_(this) {}

  WholeCellScroll& Cells() { return cells_; }

  // The width that shows the widest text of `column` whole: the delegate's
  // width of the text the font makes widest (0 for a column without rows).
  int WidthOfValues(int column) {
    const QAbstractItemModel* m = this->model();
    if (m == nullptr) return 0;
    const QFontMetrics metrics(this->font());
    int widestRow = -1, widest = -1;
    for (int r = 0; r < m->rowCount(); ++r) {
      const int advance = metrics.horizontalAdvance(m->index(r, column).data().toString());
      if (advance > widest) {
        widest = advance;
        widestRow = r;
      }
    }
    if (widestRow < 0) return 0;
    QStyleOptionViewItem option;
    this->initViewItemOption(&option);
    const QModelIndex index = m->index(widestRow, column);
    return this->itemDelegateForIndex(index)->sizeHint(option, index).width() + (this->showGrid() ? 1 : 0);
  }

  void scrollTo(const QModelIndex& index,
                QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible) override {
    if (cells_.ScrollTo(index, hint)) this->update(index);
  }

 protected:
  void updateGeometries() override {
    // The table's range may cut the values; they come back within ours.
    const WholeCellScroll::Values kept = cells_.Current();
    View::updateGeometries();
    if (cells_.Fit(kept)) this->updateEditorGeometries();
  }
  void scrollContentsBy(int dx, int dy) override {
    View::scrollContentsBy(dx, dy);
    if (cells_.ApplyOffsets()) this->updateEditorGeometries();
  }

 private:
  WholeCellScroll cells_;
};

}  // namespace mvdlg
