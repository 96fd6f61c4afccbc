// The result grid's fixed column, laid over the grid.
#include "result_grid_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

ResultGridView::ResultGridView() : fixed_(new QTableView(this)) {
  setHorizontalScrollMode(ScrollPerPixel);
  fixed_->setObjectName(QStringLiteral("ResultGridFixedColumn"));
  fixed_->setFocusPolicy(Qt::NoFocus);
  fixed_->setFrameShape(QFrame::NoFrame);
  fixed_->setSelectionMode(NoSelection);
  fixed_->setEditTriggers(NoEditTriggers);
  fixed_->setWordWrap(false);
  fixed_->verticalHeader()->hide();
  fixed_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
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
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
    if (section == 0) Follow();
  });
}

void ResultGridView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  fixed_->setModel(model);
  if (model) connect(model, &QAbstractItemModel::modelReset, this, [this] { Follow(); });
  Follow();
}

void ResultGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  if (fixed_->isHidden() || !index.isValid() || index.column() == 0) return;
  const int covered = columnWidth(0) - visualRect(index).left();
  if (covered > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
}

bool ResultGridView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fixed_->viewport() && event->type() == QEvent::Wheel) {
    QCoreApplication::sendEvent(viewport(), event);
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

void ResultGridView::updateGeometries() {
  QTableView::updateGeometries();
  Place();
}

void ResultGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  Place();
}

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
  if (fixed_->isHidden()) return;
  QHeaderView* header = horizontalHeader();
  fixed_->horizontalHeader()->setFixedHeight(header->height());
  fixed_->setGeometry(viewport()->x(), header->y(), columnWidth(0), header->height() + viewport()->height());
}
