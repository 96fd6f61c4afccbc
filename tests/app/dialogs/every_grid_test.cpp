// Every grid of the program in the window that holds it: the kernel of the
// custom filter, the look-up table and the linear rules of the tone dialog,
// and both result windows. At several window sizes, at every scroll value
// both ways and after the keys and wheel turns that scroll, the first row
// and column shown beside the headers (and beside the result grid's fixed
// column) start exactly at their edge, the last value shows the last row
// and column whole, and the current cell stands clear of the headers.
// The library's header comes before Qt's, whose `slots` macro it would meet.
#include "mvanalisys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "depth_records.h"
#include "keyboard_reach.h"
#include "movra_image_builder.h"
#include "mvdialogs/analyresult.h"
#include "mvdialogs/customdlg.h"
#include "mvdialogs/framedline.h"
#include "mvdialogs/framedlut.h"
#include "mvwrappers/wrappers.h"
#include "qt_test_app.h"
#include "reference_tools.h"
#include "shown_dialog.h"

namespace {

// One grid, shown in its window; `keep` holds what the window needs.
struct ShownGrid {
  std::shared_ptr<void> keep;
  QWidget* window = nullptr;
  QTableView* grid = nullptr;
  QTableView* fixedView = nullptr;  // the result grid's fixed column, laid over it
};

// The gray test picture of the screen tests: 150 x 90 of (3x + 2y) mod 256.
CMovraImg GrayRamp() {
  std::vector<uint16_t> samples;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 150; ++x) samples.push_back(static_cast<uint16_t>((3 * x + 2 * y) % 256));
  CMovraImg img;
  mvtest::MakeMovraImage(img, 150, 90, 8, 1, samples);
  return img;
}

ShownGrid Kernel() {
  // 51 x 51, every cell -123 through 全てに … セット.
  using Shown = mvtest::ShownDialog<TCustomOptDlg, tag_CUSTOMPRM>;
  auto s = std::make_shared<Shown>(mvtest::OptCommon(25), tag_CUSTOMPRM{});
  s->dlg.FillEdit->setText(QStringLiteral("-123"));
  s->dlg.FillButton->click();
  return {s, &s->dlg, s->dlg.OprGrid};
}

// A frame of the tone dialog for a gray 8-bit conversion, shown alone.
template <typename Frame>
ShownGrid ToneFrame() {
  struct Shown {
    mvtest::DepthRecord record{2056};
    Frame frame;
  };
  mvtest::TestApp();
  auto s = std::make_shared<Shown>();
  EXPECT_EQ(s->frame.SetConversion(2056), 0);
  s->frame.SetRecord(0, 0, s->record.r);
  EXPECT_EQ(s->frame.ShowValues(), 0);
  s->frame.show();
  return {s, &s->frame, s->frame.DepthGrid};
}

// A result window over the gray test picture, all of its measurements.
ShownGrid Result(bool features) {
  struct Shown {
    mvtest::TempDir dir;
    CMovraImg img = GrayRamp();
    tag_ANALYLOCPRM loc{0xF, {}, 0, 0, 150, 90};
    tag_ANALYCOLPRM col{0xFFF, {}, 256};
    TFormAnalyResult w{nullptr, dir.file("movra32.ini")};
    ~Shown() {
      ANALY_FreeByLocationBuffer(loc.Result);
      ANALY_FreeByColorBuffer(col.Result);
    }
  };
  mvtest::TestApp();
  auto s = std::make_shared<Shown>();
  if (features) {
    EXPECT_EQ(FnAnalyColor(&s->img, nullptr, &s->col), 0);
    s->w.ShowColor(s->col);
  } else {
    EXPECT_EQ(FnAnalyLocation(&s->img, nullptr, &s->loc), 0);
    s->w.ShowLocation(s->loc);
  }
  s->w.show();
  return {s, &s->w, s->w.ResultGrid, s->w.findChild<QTableView*>(QStringLiteral("ResultGridFixedColumn"))};
}

struct GridCase {
  const char* name;
  std::function<ShownGrid()> make;
};
const GridCase kGrids[] = {
    {"カスタムフィルタ 51 x 51", Kernel},     {"LUT", ToneFrame<TFrameDLUT>},
    {"linear rules", ToneFrame<TFrameDLine>}, {"投影値", [] { return Result(false); }},
    {"特徴量", [] { return Result(true); }},
};

// Window sizes from the least one up, none a multiple of a cell.
std::vector<QSize> Sizes(const ShownGrid& s) {
  const QSize least = s.window->minimumSizeHint().expandedTo(s.window->minimumSize());
  return {least, least + QSize(13, 7), least + QSize(57, 41), s.window->size() + QSize(29, 3), QSize(1011, 767)};
}

int FixedWidth(const ShownGrid& s) { return s.fixedView && s.fixedView->isVisible() ? s.grid->columnWidth(0) : 0; }
int Room(const ShownGrid& s) { return s.grid->viewport()->width() - FixedWidth(s); }

// The first row beside the column header, and the first column beside the
// row header or the fixed column, start at its edge: none stands partly
// under it. The fixed column's rows stand where the grid's do.
void ExpectFirstCellsAtTheEdges(const ShownGrid& s) {
  QTableView* g = s.grid;
  const int row = g->rowAt(0), edge = FixedWidth(s), column = g->columnAt(edge);
  ASSERT_GE(row, 0);
  ASSERT_GE(column, 0);
  const QRect first = g->visualRect(g->model()->index(row, column));
  EXPECT_EQ(first.top(), 0) << "row " << row << " stands partly under the column header";
  EXPECT_EQ(first.left(), edge) << "column " << column << " stands partly under "
                                << (edge ? "the fixed column" : "the row header");
  if (s.fixedView && s.fixedView->isVisible()) {
    EXPECT_EQ(s.fixedView->rowViewportPosition(row), g->rowViewportPosition(row))
        << "the fixed column's rows stand apart from the grid's";
  }
}

// At the last value of each scroll bar the last row and column show whole
// (where they fit at all).
void ExpectLastCellsWholeAtTheEnd(const ShownGrid& s) {
  QTableView* g = s.grid;
  const QAbstractItemModel* m = g->model();
  const QRect last = g->visualRect(m->index(m->rowCount() - 1, m->columnCount() - 1));
  const QSize view = g->viewport()->size();
  if (g->verticalScrollBar()->value() == g->verticalScrollBar()->maximum() && last.height() < view.height()) {
    EXPECT_LT(last.bottom(), view.height()) << "the last value leaves the last row cut";
  }
  if (g->horizontalScrollBar()->value() == g->horizontalScrollBar()->maximum() && last.width() < Room(s)) {
    EXPECT_LT(last.right(), view.width()) << "the last value leaves the last column cut";
  }
}

void ExpectCurrentCellClear(const ShownGrid& s) {
  QTableView* g = s.grid;
  const QRect cell = g->visualRect(g->currentIndex());
  ASSERT_TRUE(cell.isValid());
  EXPECT_GE(cell.top(), 0) << "the current cell is under the column header";
  EXPECT_GE(cell.left(), FixedWidth(s)) << "the current cell is under the row header or the fixed column";
  if (cell.height() < g->viewport()->height()) {
    EXPECT_LT(cell.bottom(), g->viewport()->height()) << "the current cell is cut at the bottom";
  }
  if (cell.width() < Room(s)) {
    EXPECT_LT(cell.right(), g->viewport()->width()) << "the current cell is cut at the right";
  }
}

void ExpectWhole(const ShownGrid& s) {
  ExpectFirstCellsAtTheEdges(s);
  ExpectLastCellsWholeAtTheEnd(s);
}

// Every value of one scroll bar, the other standing at its least and at
// its last value.
void EveryValue(const ShownGrid& s, QScrollBar* bar, QScrollBar* other) {
  for (int at : {other->minimum(), other->maximum()}) {
    other->setValue(at);
    for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
      bar->setValue(value);
      SCOPED_TRACE(testing::Message() << "scroll values " << s.grid->horizontalScrollBar()->value() << " sideways, "
                                      << s.grid->verticalScrollBar()->value() << " down");
      ExpectWhole(s);
      if (::testing::Test::HasFailure()) return;  // one message per size is enough
    }
  }
}

void Wheel(QTableView* grid, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at = grid->viewport()->rect().center();
  QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(grid->viewport(), &e);
}

TEST(EveryGrid, ScrollsByWholeCellsBesideItsHeaders) {
  struct Step {
    const char* what;
    std::function<void(QTableView*)> act;
    bool current;  // the current cell is brought into view
  };
  auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [k, m](QTableView* g) { QTest::keyClick(g, k, m); };
  };
  const Step steps[] = {
      {"Ctrl+End", key(Qt::Key_End, Qt::ControlModifier), true},
      {"Ctrl+Home", key(Qt::Key_Home, Qt::ControlModifier), true},
      {"End", key(Qt::Key_End), true},
      {"Page Down", key(Qt::Key_PageDown), true},
      {"Page Down", key(Qt::Key_PageDown), true},
      {"Down", key(Qt::Key_Down), true},
      {"Home", key(Qt::Key_Home), true},
      {"Ctrl+End, then Page Up",
       [](QTableView* g) {
         QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
         QTest::keyClick(g, Qt::Key_PageUp);
       },
       true},
      {"Up", key(Qt::Key_Up), true},
      {"the wheel up", [](QTableView* g) { Wheel(g, QPoint(0, 120)); }, false},
      {"the wheel down twice", [](QTableView* g) { Wheel(g, QPoint(0, -240)); }, false},
      {"Shift and the wheel down", [](QTableView* g) { Wheel(g, QPoint(0, -120), Qt::ShiftModifier); }, false},
      {"the wheel sideways", [](QTableView* g) { Wheel(g, QPoint(-120, 0)); }, false},
      {"the wheel back sideways", [](QTableView* g) { Wheel(g, QPoint(120, 0)); }, false},
  };
  for (const GridCase& c : kGrids) {
    SCOPED_TRACE(c.name);
    const ShownGrid s = c.make();
    QTableView* g = s.grid;
    QCoreApplication::processEvents();
    bool scrolled = false;
    for (QSize size : Sizes(s)) {
      SCOPED_TRACE(testing::Message() << "window " << size.width() << " x " << size.height());
      s.window->resize(size);
      mvtest::Settle();
      EveryValue(s, g->horizontalScrollBar(), g->verticalScrollBar());
      EveryValue(s, g->verticalScrollBar(), g->horizontalScrollBar());
      scrolled |= g->verticalScrollBar()->maximum() > 0;

      g->scrollToTop();
      g->horizontalScrollBar()->setValue(0);
      g->setCurrentIndex(g->model()->index(0, 1));
      for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(g);
        QCoreApplication::processEvents();
        ExpectWhole(s);
        if (step.current) ExpectCurrentCellClear(s);
      }
    }
    EXPECT_TRUE(scrolled || c.name == std::string("linear rules")) << "the grid never scrolled";
  }
}

// Each column's right edge is drawn in its header, after the last column
// and after the result grid's fixed column too: a line darker than the
// header's face just left of it.
TEST(EveryGrid, EveryHeaderEdgeIsDrawn) {
  for (const GridCase& c : kGrids) {
    SCOPED_TRACE(c.name);
    const ShownGrid s = c.make();
    s.window->resize(s.window->size() + QSize(300, 0));
    mvtest::Settle();
    s.grid->horizontalScrollBar()->setValue(s.grid->horizontalScrollBar()->maximum());
    std::vector<QHeaderView*> headers{s.grid->horizontalHeader()};
    if (s.fixedView && s.fixedView->isVisible()) headers.push_back(s.fixedView->horizontalHeader());
    for (QHeaderView* header : headers) {
      const QImage picture = header->grab().toImage();
      const int inset = 1;
      int checked = 0;
      for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical)) continue;
        const int right = header->sectionViewportPosition(logical) + header->sectionSize(logical) - 1;
        if (right - inset < 0 || right >= picture.width()) continue;
        int darker = 0, rows = 0;
        for (int y = 2; y < picture.height() - 2; ++y, ++rows)
          darker += qGray(picture.pixel(right, y)) < qGray(picture.pixel(right - inset, y));
        EXPECT_GT(darker, rows * 3 / 4) << "no edge drawn after column " << logical << " ("
                                        << header->model()->headerData(logical, Qt::Horizontal).toString().toStdString()
                                        << ")";
        ++checked;
      }
      EXPECT_GT(checked, 0);
    }
  }
}

// A long value typed into the last kernel cell widens its column: the cell
// and its column's header stay whole in view at once, not only after the
// next key, at the opening size and the least one.
TEST(EveryGrid, ACellThatGrowsStaysWholeInView) {
  const QString ninth = QStringLiteral("0.1111111111111111");
  for (bool least : {false, true}) {
    SCOPED_TRACE(least ? "least size" : "opening size");
    const ShownGrid s = Kernel();
    QTableView* g = s.grid;
    if (least) s.window->resize(s.window->minimumSizeHint().expandedTo(s.window->minimumSize()));
    mvtest::Activate(s.window);
    mvtest::Settle();
    g->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    // Key by key where the focus is: the first key opens the cell's editor.
    for (QChar ch : ninth) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    mvtest::Settle();
    const QModelIndex last = g->model()->index(50, 50);
    ASSERT_EQ(last.data().toString(), ninth);
    ASSERT_EQ(g->currentIndex(), last);
    ASSERT_GT(g->columnWidth(50), g->columnWidth(49)) << "the column did not widen";
    ExpectCurrentCellClear(s);
    ExpectWhole(s);
    const QHeaderView* header = g->horizontalHeader();
    EXPECT_LE(header->sectionViewportPosition(50) + header->sectionSize(50), header->width()) << "header 25 is cut";
  }
}

}  // namespace

// A coefficient with many digits reads whole in the kernel grid: its column
// widens to it, whether the fill button or the cell's editor set it, and
// narrows again to a cell of a few digits when the long values go.
TEST(EveryGrid, KernelColumnsWidenToTheirLongestCoefficient) {
  using Shown = mvtest::ShownDialog<TCustomOptDlg, tag_CUSTOMPRM>;
  Shown s(mvtest::OptCommon(25), tag_CUSTOMPRM{});
  QTableWidget* g = s.dlg.OprGrid;
  s.dlg.resize(s.dlg.minimumSizeHint());
  mvtest::Settle();
  const int narrow = g->columnWidth(0);
  // The room the item view leaves around a text before it cuts it short.
  const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
  auto expectWhole = [&](int column, const QString& text) {
    EXPECT_GE(g->columnWidth(column), g->fontMetrics().horizontalAdvance(text) + margins)
        << "column " << column << " cuts " << text.toStdString();
  };

  const QString ninth = QStringLiteral("0.1111111111111111");
  s.dlg.FillEdit->setText(ninth);
  s.dlg.FillButton->click();
  mvtest::Settle();
  ASSERT_EQ(g->item(0, 0)->text(), ninth);
  for (int c = 0; c < g->columnCount(); ++c) expectWhole(c, ninth);

  s.dlg.FillEdit->setText(QStringLiteral("1"));
  s.dlg.FillButton->click();
  mvtest::Settle();
  EXPECT_EQ(g->columnWidth(7), narrow);

  const QString typed = QStringLiteral("-12345.678901");
  const QModelIndex cell = g->model()->index(3, 7);
  g->setCurrentIndex(cell);
  g->edit(cell);
  auto* editor = g->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, typed);
  QTest::keyClick(editor, Qt::Key_Return);
  mvtest::Settle();
  ASSERT_EQ(g->item(3, 7)->text(), typed);
  expectWhole(7, typed);
  EXPECT_EQ(g->columnWidth(8), narrow);
}
