// The result window's grid with its fixed column in view. Column 0 is shown
// a second time by a narrow view of its own laid over the grid's left edge:
// it scrolls up and down with the grid but never sideways, as a string
// grid's fixed column. The grid keeps column 0 beneath it, so that the
// model's columns stay the table's columns. A table of column 0 alone has no
// fixed column.
//
// Sideways the grid scrolls by whole columns, as a string grid does: scroll
// value v shows column v + 1 first, starting exactly at the fixed column's
// right edge, so that no column ever stands partly beneath it; the last
// value shows the last column whole where the room allows. A current cell
// brought into view comes out clear of the fixed column. Column 0 can be
// resized from either header; the other view follows.
#pragma once
#include <QTableView>

class ResultGridView : public QTableView {
 public:
  ResultGridView();
  void setModel(QAbstractItemModel* model) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  // Widens column 0 to its widest text when that needs more than its width.
  void WidenFixedColumnToValues();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void updateGeometries() override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  bool HasFixedColumn() const;
  // After a new table or a new width of column 0: the overlay shows column
  // 0 alone, as wide and with rows as high as the grid's.
  void Follow();
  // Over column 0 where it stands unscrolled, header included, down to the
  // bottom of the grid's viewport.
  void Place();
  // The scroll range in whole columns and the header offset of the scroll
  // bar's value.
  int LastScrollValue() const;
  int OffsetOf(int value) const;
  void ApplyScrollValue();
  // The scroll value nearest to `value` that shows `column` whole, or as
  // the first column when it is wider than the room.
  int ValueShowing(int column, int value) const;
  // The width right of the fixed column.
  int Room() const;
  // Scrolled sideways, the grid's header has a hidden column's edge just
  // right of the fixed column, where the fixed column's own edge is seen: a
  // drag there goes to the fixed column's header. true for a mouse event it
  // took.
  bool EdgeDragToFixedColumn(QEvent* event);

  QTableView* fixed_;
  bool edgeDrag_ = false;  // a drag from the grid's header goes to the fixed column's
  int edgeShift_ = 0;      // from the grid's header to the fixed column's, sideways
};
