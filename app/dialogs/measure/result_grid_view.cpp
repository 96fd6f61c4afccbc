// The result grid's fixed column, laid over the grid.
#include "result_grid_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

ResultGridView::ResultGridView() : fixed_(new QTableView(this)) {
  setHorizontalScrollMode(ScrollPerItem);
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
  // The grid leads: its rows set the overlay's, also once the overlay's
  // range has caught up with a new size; the wheel over the overlay
  // scrolls the grid.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, fixed_->verticalScrollBar(), &QScrollBar::setValue);
  connect(fixed_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this] { fixed_->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
  fixed_->viewport()->installEventFilter(this);
  horizontalHeader()->viewport()->installEventFilter(this);
  // Column 0 is as wide in both views, whichever header the user drags.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
    if (section == 0) Follow();
  });
  connect(fixed_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int width) {
    if (section == 0) setColumnWidth(0, width);
  });
}

void ResultGridView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  fixed_->setModel(model);
  if (model) connect(model, &QAbstractItemModel::modelReset, this, [this] { Follow(); });
  Follow();
}

void ResultGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!HasFixedColumn() || !index.isValid()) {
    QTableView::scrollTo(index, hint);
    return;
  }
  // Up and down as the table does; sideways in whole columns here.
  QScrollBar* bar = horizontalScrollBar();
  const int value = bar->value();
  {
    const QSignalBlocker sideways(bar);
    QTableView::scrollTo(index, hint);
    bar->setValue(value);
  }
  if (index.column() > 0) bar->setValue(ValueShowing(index.column(), value));
}

void ResultGridView::WidenFixedColumnToValues() {
  QAbstractItemModel* m = model();
  if (!m || m->columnCount() == 0) return;
  // The delegate's width of the text that the font makes widest.
  const QFontMetrics metrics(font());
  int widestRow = -1, widest = -1;
  for (int r = 0; r < m->rowCount(); ++r) {
    const int advance = metrics.horizontalAdvance(m->index(r, 0).data().toString());
    if (advance > widest) {
      widest = advance;
      widestRow = r;
    }
  }
  if (widestRow < 0) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QModelIndex index = m->index(widestRow, 0);
  const int needed = itemDelegateForIndex(index)->sizeHint(option, index).width() + (showGrid() ? 1 : 0);
  if (needed > columnWidth(0)) setColumnWidth(0, needed);
}

bool ResultGridView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fixed_->viewport() && event->type() == QEvent::Wheel) {
    QCoreApplication::sendEvent(viewport(), event);
    return true;
  }
  if (watched == horizontalHeader()->viewport() && EdgeDragToFixedColumn(event)) return true;
  return QTableView::eventFilter(watched, event);
}

void ResultGridView::updateGeometries() {
  QScrollBar* bar = horizontalScrollBar();
  const int value = bar->value();
  // The table counts its sideways range as if no column were fixed and may
  // cut the value to it: the range of whole columns right of the fixed
  // column replaces it, and the value comes back within it.
  QTableView::updateGeometries();
  if (HasFixedColumn()) {
    const int last = LastScrollValue();
    const int columns = model()->columnCount();
    bar->setRange(0, last);
    bar->setPageStep(std::max(1, columns - 1 - last));
    bar->setSingleStep(1);
    bar->setValue(value);
    ApplyScrollValue();
  }
  Place();
}

void ResultGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  Place();
}

void ResultGridView::scrollContentsBy(int dx, int dy) {
  if (!HasFixedColumn()) {
    QTableView::scrollContentsBy(dx, dy);
    return;
  }
  QTableView::scrollContentsBy(0, dy);
  if (dx != 0) ApplyScrollValue();
}

bool ResultGridView::HasFixedColumn() const { return !fixed_->isHidden(); }

void ResultGridView::Follow() {
  QAbstractItemModel* m = model();
  const int columns = m ? m->columnCount() : 0;
  for (int c = 1; c < columns; ++c) fixed_->setColumnHidden(c, true);
  if (columns > 0) fixed_->setColumnWidth(0, columnWidth(0));
  // The smallest row height too: the overlay's own, from its font, may lie
  // above the grid's rows and would raise its rows to it.
  const int rowHeight = verticalHeader()->defaultSectionSize();
  fixed_->verticalHeader()->setMinimumSectionSize(rowHeight);
  fixed_->verticalHeader()->setDefaultSectionSize(rowHeight);
  fixed_->setVisible(columns > 1);
  Place();
}

void ResultGridView::Place() {
  if (!HasFixedColumn()) return;
  QHeaderView* header = horizontalHeader();
  fixed_->horizontalHeader()->setFixedHeight(header->height());
  fixed_->setGeometry(viewport()->x(), header->y(), columnWidth(0), header->height() + viewport()->height());
}

int ResultGridView::Room() const { return viewport()->width() - columnWidth(0); }

int ResultGridView::LastScrollValue() const {
  // As many columns from the last one back as fit whole, at least one.
  const int columns = model() ? model()->columnCount() : 0;
  int room = Room(), fitting = 0;
  for (int c = columns - 1; c >= 1; --c) {
    room -= columnWidth(c);
    if (room < 0) break;
    ++fitting;
  }
  return std::max(0, columns - 1 - std::max(fitting, 1));
}

int ResultGridView::OffsetOf(int value) const {
  const int columns = model() ? model()->columnCount() : 0;
  if (columns < 2) return 0;
  const QHeaderView* header = horizontalHeader();
  return header->sectionPosition(std::clamp(value, 0, columns - 2) + 1) - header->sectionPosition(1);
}

void ResultGridView::ApplyScrollValue() {
  QHeaderView* header = horizontalHeader();
  const int offset = OffsetOf(horizontalScrollBar()->value());
  if (header->offset() == offset) return;
  header->setOffset(offset);
  viewport()->update();
}

int ResultGridView::ValueShowing(int column, int value) const {
  if (column <= value) return column - 1;  // left of the first shown: it becomes the first
  const QHeaderView* header = horizontalHeader();
  const int right = header->sectionPosition(column) + columnWidth(column);
  while (value < column - 1 && right - header->sectionPosition(value + 1) > Room()) ++value;
  return value;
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
    if (!press || !HasFixedColumn() || horizontalScrollBar()->value() == 0 || x < edge || x >= edge + grip)
      return false;
    edgeShift_ = edge - 1 - x;  // onto the fixed column's own edge
  }
  if (type == QEvent::MouseButtonPress) edgeDrag_ = true;
  if (type == QEvent::MouseButtonRelease) edgeDrag_ = false;
  QWidget* target = fixed_->horizontalHeader()->viewport();
  const QPoint at = mouse->position().toPoint() + QPoint(edgeShift_, 0);
  QMouseEvent moved(type, at, target->mapToGlobal(at), mouse->button(), mouse->buttons(), mouse->modifiers());
  QCoreApplication::sendEvent(target, &moved);
  return true;
}
