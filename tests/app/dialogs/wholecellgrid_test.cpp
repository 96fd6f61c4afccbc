// Whole-cell scrolling on bare grids: the scroll range, the header offset
// of every value and the values that bring a cell into view, counted here
// from the section sizes alone, for cells of mixed sizes, hidden rows and
// columns, a cell larger than the view and a fixed leading column; and the
// widths that keep every column readable.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <numeric>
#include <vector>

#include "mvdialogs/wholecellgrid.h"
#include "qt_test_app.h"

namespace {

using Grid = mvdlg::WholeCellGrid<QTableWidget>;

struct Layout {
  const char* what;
  std::vector<int> widths, heights;
  std::vector<int> hiddenColumns, hiddenRows;
  int fixedColumns;
};

const Layout kLayouts[] = {
    {"even cells", std::vector<int>(20, 40), std::vector<int>(30, 20), {}, {}, 0},
    {"mixed cells", {40, 90, 25, 200, 60, 33, 120, 47}, {20, 35, 18, 60, 22, 22, 41, 19, 30}, {}, {}, 0},
    {"hidden rows and columns",
     {40, 90, 25, 200, 60, 33, 120, 47},
     {20, 35, 18, 60, 22, 22, 41, 19, 30},
     {0, 3, 7},
     {1, 8},
     0},
    {"cells larger than the view", {40, 700, 60, 33}, {20, 500, 22, 30}, {}, {}, 0},
    {"a fixed column", {55, 90, 25, 200, 60, 33, 120, 47}, {20, 35, 18, 60, 22, 22, 41, 19, 30}, {4}, {}, 1},
};

// One way of a layout as the test counts it: the sizes of the sections
// that scroll, shown ones only, and the room they have.
struct Way {
  std::vector<int> sizes;
  int room;
  int Start(int i) const { return std::accumulate(sizes.begin(), sizes.begin() + i, 0); }
  int Last() const {
    int fitting = 0, used = 0;
    for (auto s = sizes.rbegin(); s != sizes.rend() && (used += *s) <= room; ++s) ++fitting;
    return static_cast<int>(sizes.size()) - std::max(fitting, 1);
  }
};

Way Count(const std::vector<int>& sizes, const std::vector<int>& hidden, int fixed, int extent) {
  Way w{{}, extent};
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
    const bool shown = std::find(hidden.begin(), hidden.end(), i) == hidden.end();
    if (i < fixed) {
      w.room -= shown ? sizes[static_cast<size_t>(i)] : 0;
    } else if (shown) {
      w.sizes.push_back(sizes[static_cast<size_t>(i)]);
    }
  }
  return w;
}

class Bare {
 public:
  explicit Bare(const Layout& l) : grid(static_cast<int>(l.heights.size()), static_cast<int>(l.widths.size())) {
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.horizontalHeader()->setMinimumSectionSize(1);
    grid.verticalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < grid.columnCount(); ++c) {
      grid.horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
      grid.setColumnWidth(c, l.widths[static_cast<size_t>(c)]);
    }
    for (int r = 0; r < grid.rowCount(); ++r) grid.setRowHeight(r, l.heights[static_cast<size_t>(r)]);
    for (int c : l.hiddenColumns) grid.setColumnHidden(c, true);
    for (int r : l.hiddenRows) grid.setRowHidden(r, true);
    grid.Cells().SetFixedColumns(l.fixedColumns);
    grid.show();
  }
  void Resize(QSize viewport) {
    grid.resize(viewport + grid.size() - grid.viewport()->size());
    mvtest::Settle();
    ASSERT_EQ(grid.viewport()->size(), viewport);
  }
  bool app = (mvtest::TestApp(), true);  // before any widget
  Grid grid;
};

const QSize kViewports[] = {{300, 200}, {333, 211}, {180, 97}, {1000, 1000}};

TEST(WholeCellScroll, EveryValueStartsAWholeCellAtTheEdge) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.what);
    Bare b(l);
    for (QSize viewport : kViewports) {
      SCOPED_TRACE(testing::Message() << "view " << viewport.width() << " x " << viewport.height());
      b.Resize(viewport);
      struct Direction {
        const char* name;
        QScrollBar* bar;
        QHeaderView* header;
        Way way;
      };
      const Direction directions[] = {
          {"sideways", b.grid.horizontalScrollBar(), b.grid.horizontalHeader(),
           Count(l.widths, l.hiddenColumns, l.fixedColumns, viewport.width())},
          {"down", b.grid.verticalScrollBar(), b.grid.verticalHeader(),
           Count(l.heights, l.hiddenRows, 0, viewport.height())},
      };
      for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.bar->maximum(), d.way.Last());
        EXPECT_EQ(d.bar->pageStep(), static_cast<int>(d.way.sizes.size()) - d.way.Last());
        for (int value = 0; value <= d.bar->maximum(); ++value) {
          d.bar->setValue(value);
          EXPECT_EQ(d.header->offset(), d.way.Start(value)) << "value " << value;
        }
        // The last value shows the last section whole where it fits.
        if (d.way.sizes.back() <= d.way.room) {
          EXPECT_LE(d.way.Start(static_cast<int>(d.way.sizes.size())) - d.way.Start(d.bar->maximum()), d.way.room);
        }
      }
    }
  }
}

// Bringing a cell into view: from either end, and at the top or the
// bottom, it comes out whole, clear of the fixed column, or starting at
// the edge when it is larger than the room; with the least scrolling.
TEST(WholeCellScroll, ACellBroughtIntoViewIsWhole) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.what);
    Bare b(l);
    b.Resize({300, 200});
    const int edge = l.fixedColumns ? b.grid.columnWidth(0) : 0;
    const QSize view = b.grid.viewport()->size();
    for (int r = 0; r < b.grid.rowCount(); ++r)
      for (int c = l.fixedColumns; c < b.grid.columnCount(); ++c) {
        if (b.grid.isRowHidden(r) || b.grid.isColumnHidden(c)) continue;
        SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
        const QModelIndex index = b.grid.model()->index(r, c);
        for (auto hint : {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
                          QAbstractItemView::PositionAtBottom}) {
          for (bool fromEnd : {false, true}) {
            b.grid.verticalScrollBar()->setValue(fromEnd ? b.grid.verticalScrollBar()->maximum() : 0);
            b.grid.horizontalScrollBar()->setValue(fromEnd ? b.grid.horizontalScrollBar()->maximum() : 0);
            b.grid.scrollTo(index, hint);
            const QRect cell = b.grid.visualRect(index).adjusted(0, 0, 1, 1);  // with its grid lines
            EXPECT_GE(cell.left(), edge);
            EXPECT_GE(cell.top(), 0);
            if (cell.width() <= view.width() - edge) {
              EXPECT_LE(cell.right(), view.width() - 1);
            } else {
              EXPECT_EQ(cell.left(), edge);
            }
            if (cell.height() <= view.height()) {
              EXPECT_LE(cell.bottom(), view.height() - 1);
            } else {
              EXPECT_EQ(cell.top(), 0);
            }
            if (hint == QAbstractItemView::PositionAtTop &&
                b.grid.verticalScrollBar()->value() < b.grid.verticalScrollBar()->maximum()) {
              EXPECT_EQ(cell.top(), 0);
            }
          }
        }
      }
  }
}

// Columns the user resizes: none wider than the room right of the fixed
// column, which leaves the least room to the others; applied again when
// the grid narrows, and undone as far as the room allows when it widens.
// Columns of a fixed width keep it.
TEST(WholeCellScroll, ResizedColumnsStayWithinTheRoom) {
  const Layout l{"", {60, 80, 80, 120, 80}, std::vector<int>(10, 20), {}, {}, 1};
  Bare b(l);
  QHeaderView* header = b.grid.horizontalHeader();
  for (int c = 0; c < 4; ++c) header->setSectionResizeMode(c, QHeaderView::Interactive);
  b.grid.Cells().SetLeastRoom(150);
  b.Resize({400, 200});
  header->resizeSection(3, 700);
  EXPECT_EQ(b.grid.columnWidth(3), 400 - 60);
  header->resizeSection(0, 650);
  EXPECT_EQ(b.grid.columnWidth(0), 400 - 150);
  EXPECT_EQ(b.grid.columnWidth(3), 150) << "the room shrank with it";
  header->resizeSection(0, 100);
  EXPECT_EQ(b.grid.columnWidth(3), 400 - 100) << "it grows back as the room allows";
  b.Resize({200, 200});
  EXPECT_EQ(b.grid.columnWidth(0), 50);
  for (int c = 1; c < 4; ++c) EXPECT_LE(b.grid.columnWidth(c), 150) << "column " << c;
  b.Resize({600, 200});
  EXPECT_EQ(b.grid.columnWidth(0), 100);
  EXPECT_EQ((std::vector<int>{b.grid.columnWidth(1), b.grid.columnWidth(2), b.grid.columnWidth(3)}),
            (std::vector<int>{80, 80, 340}));
  header->resizeSection(4, 400);
  EXPECT_EQ(b.grid.columnWidth(4), 400) << "a fixed-width column";
}

}  // namespace
