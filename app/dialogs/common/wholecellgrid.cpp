// Grids scrolled by whole cells.
#include "mvdialogs/wholecellgrid.h"

#include <QScrollBar>
#include <QStyleOptionHeader>

#include <algorithm>
#include <vector>

namespace mvdlg {

GridHeaderView::GridHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void GridHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  // The style draws a column's right edge except after the last one; a
  // row's edges it draws all.
  if (orientation() != Qt::Horizontal) return;
  if (option->position == QStyleOptionHeader::End) option->position = QStyleOptionHeader::Middle;
  if (option->position == QStyleOptionHeader::OnlyOneSection) option->position = QStyleOptionHeader::Beginning;
}

// One way of the grid: its header, its scroll bar, the leading sections
// that stay in place and the viewport's extent. Positions are the header's,
// before its offset.
struct WholeCellScroll::Axis {
  QHeaderView* header;
  QScrollBar* bar;
  int fixed;
  int extent;

  // The shown sections that scroll, in their order on the screen.
  std::vector<int> Scrolling() const {
    std::vector<int> sections;
    for (int visual = fixed; visual < header->count(); ++visual) {
      const int logical = header->logicalIndex(visual);
      if (!header->isSectionHidden(logical)) sections.push_back(logical);
    }
    return sections;
  }
  int FixedExtent() const {
    int sum = 0;
    for (int visual = 0; visual < std::min(fixed, header->count()); ++visual)
      sum += header->sectionSize(header->logicalIndex(visual));  // 0 when hidden
    return sum;
  }
  int Room() const { return extent - FixedExtent(); }
  int Start(int logical) const { return header->sectionPosition(logical); }
  int End(int logical) const { return Start(logical) + header->sectionSize(logical); }

  // The header offset that puts section `value` of `sections` at the edge.
  int Offset(const std::vector<int>& sections, int value) const {
    if (sections.empty()) return 0;
    const int first = std::clamp(value, 0, static_cast<int>(sections.size()) - 1);
    return Start(sections[static_cast<size_t>(first)]) - Start(sections.front());
  }
  // As many sections from the last one back as fit whole, at least one
  // (a section larger than the room then starts at the edge).
  int Last(const std::vector<int>& sections) const {
    int room = Room(), fitting = 0;
    for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
      room -= header->sectionSize(*s);
      if (room < 0) break;
      ++fitting;
    }
    return std::max(0, static_cast<int>(sections.size()) - std::max(fitting, 1));
  }
  // The least value that still shows section `k` of `sections` whole
  // within `space` of the edge; k itself when it is larger than that.
  int Fit(const std::vector<int>& sections, int k, int space) const {
    const int end = End(sections[static_cast<size_t>(k)]);
    while (k > 0 && end - Start(sections[static_cast<size_t>(k - 1)]) <= space) --k;
    return k;
  }
  // Whether section `logical` shows whole at scroll value `value`, counting
  // section `changed` `delta` pixels narrower than it is now (its size
  // before a resize).
  bool Whole(int logical, int value, int changed, int delta) const {
    if (header->visualIndex(logical) < fixed) return true;  // always in view
    const std::vector<int> sections = Scrolling();
    const auto k = std::find(sections.begin(), sections.end(), logical) - sections.begin();
    if (k == static_cast<long>(sections.size()) || value < 0 || value > k) return false;
    const int first = sections[static_cast<size_t>(value)];
    int span = End(logical) - Start(first), room = Room();
    if (changed >= 0) {
      const int at = header->visualIndex(changed);
      if (at < fixed) room += delta;
      if (at >= header->visualIndex(first) && at <= header->visualIndex(logical)) span -= delta;
    }
    return span <= room;
  }
};

WholeCellScroll::WholeCellScroll(QTableView* view) : view_(view) {
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view->setHorizontalHeader(new GridHeaderView(Qt::Horizontal, view));
  view->setVerticalHeader(new GridHeaderView(Qt::Vertical, view));
  QHeaderView* header = view->horizontalHeader();
  QObject::connect(header, &QHeaderView::sectionResized, view,
                   [this](int logical, int oldSize, int newSize) { ColumnResized(logical, newSize - oldSize); });
  QObject::connect(header, &QHeaderView::sectionCountChanged, view, [this] { wanted_.clear(); });
}

void WholeCellScroll::ColumnResized(int logical, int grown) {
  if (keeping_) return;
  // A current cell that stood whole before stands whole after: brought into
  // view once the ranges follow the new widths (Fit). Several columns may
  // change before that; the first change decides.
  if (!keepCurrent_) keepCurrent_ = CurrentWhole(logical, grown);
  // What the user or the program asked for, as far as the room allows.
  QHeaderView* header = view_->horizontalHeader();
  wanted_[logical] = header->sectionSize(logical);
  KeepColumnsInRoom();
  wanted_[logical] = header->sectionSize(logical);
}

int WholeCellScroll::Wanted(int logical) {
  return wanted_.try_emplace(logical, view_->horizontalHeader()->sectionSize(logical)).first->second;
}

void WholeCellScroll::SetFixedColumns(int count) {
  if (fixedColumns_ == count) return;
  fixedColumns_ = count;
  Fit(Current());
}

void WholeCellScroll::SetLeastRoom(int pixels) {
  leastRoom_ = pixels;
  KeepColumnsInRoom();
}

WholeCellScroll::Axis WholeCellScroll::Along(Qt::Orientation orientation) const {
  if (orientation == Qt::Horizontal)
    return {view_->horizontalHeader(), view_->horizontalScrollBar(), fixedColumns_, view_->viewport()->width()};
  return {view_->verticalHeader(), view_->verticalScrollBar(), 0, view_->viewport()->height()};
}

int WholeCellScroll::Room(Qt::Orientation orientation) const { return Along(orientation).Room(); }

WholeCellScroll::Values WholeCellScroll::Current() const {
  return {view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value()};
}

bool WholeCellScroll::Fit(Values kept) {
  KeepColumnsInRoom();
  for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    const Axis a = Along(o);
    const std::vector<int> sections = a.Scrolling();
    const int last = a.Last(sections);
    a.bar->setRange(0, last);
    // A page is what fits from the end, as the table counts it: Page Up and
    // Down, and Shift with the wheel, go by it.
    a.bar->setPageStep(std::max(1, static_cast<int>(sections.size()) - last));
    a.bar->setSingleStep(1);
    a.bar->setValue(o == Qt::Horizontal ? kept.horizontal : kept.vertical);
  }
  if (keepCurrent_) {
    keepCurrent_ = false;
    ScrollTo(view_->currentIndex(), QAbstractItemView::EnsureVisible);
  }
  return ApplyOffsets();
}

bool WholeCellScroll::CurrentWhole(int changedColumn, int grown) const {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid()) return false;
  const Values v = Current();
  return Along(Qt::Horizontal).Whole(current.column(), v.horizontal, changedColumn, grown) &&
         Along(Qt::Vertical).Whole(current.row(), v.vertical, -1, 0);
}

bool WholeCellScroll::ApplyOffsets() {
  bool moved = false;
  for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    const Axis a = Along(o);
    const int offset = a.Offset(a.Scrolling(), a.bar->value());
    if (a.header->offset() == offset) continue;
    a.header->setOffset(offset);
    moved = true;
  }
  if (moved) view_->viewport()->update();
  return moved;
}

bool WholeCellScroll::ScrollTo(const QModelIndex& index, QAbstractItemView::ScrollHint hint) {
  if (!index.isValid() || index.model() != view_->model() || index.parent() != view_->rootIndex() ||
      view_->isRowHidden(index.row()) || view_->isColumnHidden(index.column()))
    return false;
  for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    const Axis a = Along(o);
    const int section = o == Qt::Horizontal ? index.column() : index.row();
    if (a.header->visualIndex(section) < a.fixed) continue;  // always in view
    const std::vector<int> sections = a.Scrolling();
    const int k = static_cast<int>(std::find(sections.begin(), sections.end(), section) - sections.begin());
    if (k == static_cast<int>(sections.size())) continue;
    int value = std::clamp(a.bar->value(), 0, static_cast<int>(sections.size()) - 1);
    // Sideways the table knows no top or bottom: there they only ask for the cell.
    const bool sideways = o == Qt::Horizontal && hint != QAbstractItemView::PositionAtCenter;
    switch (sideways ? QAbstractItemView::EnsureVisible : hint) {
      case QAbstractItemView::EnsureVisible:
        if (k < value) {
          value = k;
        } else if (a.End(section) - a.Start(sections[static_cast<size_t>(value)]) > a.Room()) {
          value = a.Fit(sections, k, a.Room());
        }
        break;
      case QAbstractItemView::PositionAtTop:
        value = k;
        break;
      case QAbstractItemView::PositionAtBottom:
        value = a.Fit(sections, k, a.Room());
        break;
      case QAbstractItemView::PositionAtCenter:
        value = a.Fit(sections, k, a.Room() / 2);
        break;
    }
    a.bar->setValue(value);
  }
  return true;
}

void WholeCellScroll::KeepColumnsInRoom() {
  // Only at the size the grid is seen at: before it is shown its width is
  // not yet its own.
  if (keeping_ || !view_->isVisible()) return;
  keeping_ = true;
  QHeaderView* header = view_->horizontalHeader();
  const Axis a = Along(Qt::Horizontal);
  const int least = header->minimumSectionSize();
  // The last fixed column gives way first, then the others follow the room;
  // as the room grows again, they grow back to the widths asked for.
  if (fixedColumns_ > 0 && fixedColumns_ <= header->count()) {
    const int logical = header->logicalIndex(fixedColumns_ - 1);
    const int others = a.FixedExtent() - header->sectionSize(logical);
    const int width = std::max(least, std::min(Wanted(logical), a.extent - leastRoom_ - others));
    if (width != header->sectionSize(logical)) header->resizeSection(logical, width);
  }
  const int room = std::max(least, a.Room());
  for (int logical : a.Scrolling()) {
    if (header->sectionResizeMode(logical) != QHeaderView::Interactive) continue;
    const int width = std::min(Wanted(logical), room);
    if (width != header->sectionSize(logical)) header->resizeSection(logical, width);
  }
  keeping_ = false;
}

}  // namespace mvdlg
