// The result window's grid with its fixed column in view. Column 0 is shown
// a second time by a narrow view of its own laid over the grid's left edge:
// it scrolls up and down with the grid but never sideways, as a string
// grid's fixed column. The grid keeps column 0 beneath it, so that the
// model's columns stay the table's columns. The grid scrolls sideways by
// pixels, and a current cell brought into view is never left beneath the
// fixed column. A table of column 0 alone has no fixed column.
#pragma once
#include <QTableView>

class ResultGridView : public QTableView {
 public:
  ResultGridView();
  void setModel(QAbstractItemModel* model) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void updateGeometries() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // After a new table or a new width of column 0: the overlay shows column
  // 0 alone, as wide and with rows as high as the grid's.
  void Follow();
  // Over column 0 where it stands unscrolled, header included, down to the
  // bottom of the grid's viewport.
  void Place();

  QTableView* fixed_;
};
