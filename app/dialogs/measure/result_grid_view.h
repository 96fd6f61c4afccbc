// The result window's grid with its fixed column in view. Column 0 is shown
// a second time by a narrow view of its own laid over the grid's left edge:
// it follows the grid's rows exactly but never scrolls sideways, as a
// string grid's fixed column. The grid keeps column 0 beneath it, so that
// the model's columns stay the table's columns. A table of column 0 alone
// has no fixed column.
//
// The grid scrolls by whole cells both ways (WholeCellGrid), sideways from
// the fixed column's right edge. Every column is at least as wide as its
// widest value; column 0 never takes the room that the widest of the others
// needs, and no other column is wider than the room right of it, so every
// value and every column's resize edge can be brought into view at any size
// the window allows. Column 0 can be resized from either header; the other
// view follows.
#pragma once
#include <QTableView>

#include "mvdialogs/wholecellgrid.h"

class FixedColumnView;

class ResultGridView : public mvdlg::WholeCellGrid<QTableView> {
 public:
  ResultGridView();
  void setModel(QAbstractItemModel* model) override;
  // Widens each column that is narrower than its widest text to it, and
  // keeps the room that the widest of the other columns then needs right
  // of column 0. The grid's least size shows column 0 and that room, and
  // one row.
  void WidenColumnsToValues();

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
  // bottom of the grid's viewport; its rows where the grid's are.
  void Place();
  // Scrolled sideways, the grid's header has a hidden column's edge just
  // right of the fixed column, where the fixed column's own edge is seen: a
  // drag there goes to the fixed column's header. true for a mouse event it
  // took.
  bool EdgeDragToFixedColumn(QEvent* event);

  FixedColumnView* fixed_;
  bool edgeDrag_ = false;  // a drag from the grid's header goes to the fixed column's
  int edgeShift_ = 0;      // from the grid's header to the fixed column's, sideways
};
