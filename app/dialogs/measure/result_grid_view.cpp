// The result grid's fixed column, laid over the grid.
#include "result_grid_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

// The fixed column: a table of column 0 alone whose rows stand exactly
// where the grid's do, whatever its own scroll bar says.
class FixedColumnView : public QTableView {
 public:
  // The overlay is a child of the grid, so Place sets its geometry in the grid's coordinates. Its
  // header is a GridHeaderView like the grid's own.
  explicit FixedColumnView(QTableView* grid) : QTableView(grid), grid_(grid) {
    setHorizontalHeader(new mvdlg::GridHeaderView(Qt::Horizontal, this));
  }
  // Copies the grid's vertical header offset onto the overlay's own header, so its row tops line
  // up with the grid's pixel for pixel. The overlay's scroll bar is off and plays no part. When
  // the offset has not changed it returns early and skips a repaint.
  void FollowRows() {
    const int offset = grid_->verticalHeader()->offset();
    if (verticalHeader()->offset() == offset) return;
    verticalHeader()->setOffset(offset);
    viewport()->update();
  }

 protected:
  // QTableView's layout and scroll steps set the header offset from the overlay's own scroll bar.
  // Following again afterwards puts the grid's offset back.
  void updateGeometries() override {
    QTableView::updateGeometries();
    FollowRows();
  }
  void scrollContentsBy(int dx, int dy) override {
    QTableView::scrollContentsBy(dx, dy);
    FollowRows();
  }

 private:
  QTableView* grid_;
};

// The overlay stays hidden until Follow finds more than one column. It takes no focus, selection
// or edits, so the keyboard and the selection stay with the grid.
ResultGridView::ResultGridView() : fixed_(new FixedColumnView(this)) {
  fixed_->setObjectName(QStringLiteral("ResultGridFixedColumn"));
  fixed_->setFocusPolicy(Qt::NoFocus);
  fixed_->setFrameShape(QFrame::NoFrame);
  fixed_->setSelectionMode(NoSelection);
  fixed_->setEditTriggers(NoEditTriggers);
  fixed_->setWordWrap(false);
  fixed_->verticalHeader()->hide();
  fixed_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->hide();
  // The wheel over the overlay scrolls the grid.
  fixed_->viewport()->installEventFilter(this);
  // The grid header's viewport is watched for presses at the fixed column's edge;
  // EdgeDragToFixedColumn handles them.
  horizontalHeader()->viewport()->installEventFilter(this);
  // Column 0 is as wide in both views, whichever header the user drags.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
    if (section == 0) Follow();
  });
  // A drag on the overlay's header sets the grid's column 0. The grid header's sectionResized then
  // runs Follow, which copies that width back to the overlay.
  connect(fixed_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int width) {
    if (section == 0) setColumnWidth(0, width);
  });
}

// Both views share the model. After each reset, Follow sets the overlay's hidden columns, width
// and row height again.
void ResultGridView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  fixed_->setModel(model);
  if (model) connect(model, &QAbstractItemModel::modelReset, this, [this] { Follow(); });
  Follow();
}

// Columns are only ever widened, never narrowed. The room is the largest needed width among
// columns 1 and up. For example, needed widths 40, 64 and 120 give 120, whatever column 0 needs.
void ResultGridView::WidenColumnsToValues() {
  QAbstractItemModel* m = model();
  if (!m || m->columnCount() == 0) return;
  int leastRoom = 0;
  for (int c = 0; c < m->columnCount(); ++c) {
    const int needed = WidthOfValues(c);
    if (needed > columnWidth(c)) setColumnWidth(c, needed);
    if (c > 0) leastRoom = std::max(leastRoom, needed);
  }
  Cells().SetLeastRoom(leastRoom);
  // The least grid shows one row of them whole, scroll bars and all.
  const int frames = 2 * frameWidth();
  setMinimumSize(frames + verticalScrollBar()->sizeHint().width() + columnWidth(0) + leastRoom,
                 frames + horizontalHeader()->sizeHint().height() + verticalHeader()->defaultSectionSize() +
                     horizontalScrollBar()->sizeHint().height());
}

bool ResultGridView::eventFilter(QObject* watched, QEvent* event) {
  // The overlay has no scroll bars, so the wheel goes to the grid's viewport and the overlay never
  // sees it. The grid's scroll then moves the overlay's rows through scrollContentsBy.
  if (watched == fixed_->viewport() && event->type() == QEvent::Wheel) {
    QCoreApplication::sendEvent(viewport(), event);
    return true;
  }
  if (watched == horizontalHeader()->viewport() && EdgeDragToFixedColumn(event)) return true;
  return QTableView::eventFilter(watched, event);
}

void ResultGridView::updateGeometries() {
  WholeCellGrid::updateGeometries();
  // A new layout can change the header's height or the viewport's size, and both of these set the
  // overlay's size.
  Place();
}

void ResultGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  Place();
}

void ResultGridView::scrollContentsBy(int dx, int dy) {
  WholeCellGrid::scrollContentsBy(dx, dy);
  // Each scroll of the grid, sideways or down, moves the overlay's rows to the grid's new row
  // offset.
  fixed_->FollowRows();
}

// isHidden tells whether the overlay itself was hidden, so the answer holds even while the grid is
// not shown yet.
bool ResultGridView::HasFixedColumn() const { return !fixed_->isHidden(); }

void ResultGridView::Follow() {
  QAbstractItemModel* m = model();
  const int columns = m ? m->columnCount() : 0;
  // Columns 1 and up are hidden in the overlay, so it shows column 0 alone.
  for (int c = 1; c < columns; ++c) fixed_->setColumnHidden(c, true);
  if (columns > 0) fixed_->setColumnWidth(0, columnWidth(0));
  // The smallest row height too: the overlay's own, from its font, may lie
  // above the grid's rows and would raise its rows to it.
  const int rowHeight = verticalHeader()->defaultSectionSize();
  fixed_->verticalHeader()->setMinimumSectionSize(rowHeight);
  fixed_->verticalHeader()->setDefaultSectionSize(rowHeight);
  // With one column or none, the overlay stays hidden and the grid is told that there is no fixed
  // column.
  fixed_->setVisible(columns > 1);
  Cells().SetFixedColumns(columns > 1 ? 1 : 0);
  Place();
}

void ResultGridView::Place() {
  if (!HasFixedColumn()) return;
  QHeaderView* header = horizontalHeader();
  fixed_->horizontalHeader()->setFixedHeight(header->height());
  // The header heights are matched first, so the overlay's rows start where the grid's do. The
  // overlay starts at the viewport's left edge and the header's top and is column 0 wide, so it
  // covers the grid's unscrolled column 0 and its header cell.
  fixed_->setGeometry(viewport()->x(), header->y(), columnWidth(0), header->height() + viewport()->height());
  fixed_->FollowRows();
}

bool ResultGridView::EdgeDragToFixedColumn(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  const int x = mouse->position().toPoint().x();
  if (!edgeDrag_) {
    const int edge = columnWidth(0);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, horizontalHeader());
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    // Outside a drag, only a press or a double click is taken, and only when the overlay is shown,
    // the grid is scrolled sideways and x lies within the grip margin right of column 0's width.
    // When the grid is unscrolled, its own column 0 edge lies there and its own header resizes it.
    if (!press || !HasFixedColumn() || horizontalScrollBar()->value() == 0 || x < edge || x >= edge + grip)
      return false;
    // For example, column 0 is 40 wide and a press at x 42 gives a shift of -3. The press then
    // lands at 39, just inside the overlay's right edge, and later moves keep the same shift.
    edgeShift_ = edge - 1 - x;  // onto the fixed column's own edge
  }
  // A press starts the drag so that the following moves are forwarded; a release ends the drag
  // after it has been forwarded. A double click is forwarded without starting a drag.
  if (type == QEvent::MouseButtonPress) edgeDrag_ = true;
  if (type == QEvent::MouseButtonRelease) edgeDrag_ = false;
  QWidget* target = fixed_->horizontalHeader()->viewport();
  const QPoint at = mouse->position().toPoint() + QPoint(edgeShift_, 0);
  // The copy carries the shifted point in the overlay header's coordinates. Both headers start at
  // the viewport's left edge, so only x moves.
  QMouseEvent moved(type, at, target->mapToGlobal(at), mouse->button(), mouse->buttons(), mouse->modifiers());
  QCoreApplication::sendEvent(target, &moved);
  return true;
}
