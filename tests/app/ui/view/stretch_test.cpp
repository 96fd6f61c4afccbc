// The Stretch setting when zooming out: BLACKONWHITE keeps a one-pixel dark
// line (AND of the dropped pixels), WHITEONBLACK a light one (OR),
// COLORONCOLOR drops it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

#include "mvimage/movrachildimg.h"
#include "mvview/childproc.h"
#include "qt_test_app.h"

namespace {

// Hands the view one fixed slot; CurrentSlot casts away const so the view draws straight from the
// image each Load fills.
struct Doc : ViewDocument {
  CMovraChildImg slot;
  CMovraChildImg* CurrentSlot() const override { return const_cast<CMovraChildImg*>(&slot); }
};

constexpr int kSize = 160;
// At zoom 256 this column lands on client column 37*256/1024 = 9, and at zoom 64 on column 2.
constexpr int kLineX = 37;  // a column no reduction keeps by dropping
constexpr int kLineY = 53;

class StretchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both scroll bars are off, so the whole 200 x 200 box is viewport and Paint covers it.
    mvtest::TestApp();
    host_ = std::make_unique<QObject>();
    handle_ = WindowAttach(host_.get(), [](unsigned, intptr_t, intptr_t) { return intptr_t{0}; });
    box_ = std::make_unique<TScrollBox>();
    box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box_->resize(200, 200);
    box_->show();
    // The view keeps pointers to these fixture fields, so a later change such as stretch_ = c.mode
    // reaches it without rebuilding the view; the fields are declared before view_ and so outlive
    // it.
    ViewOptions o{&dspAll_, &grid_, &free_, &cross_, &zoomOpt_, &stretch_};
    view_ = std::make_unique<TChildProc>(&doc_, o, handle_, box_.get());
  }

  // A ground of one value with a one-pixel cross of the other.
  void Load(uint8_t ground, uint8_t line) {
    CMovraImg* img = doc_.slot.GetMain();
    ASSERT_EQ(img->CreateTyped(kSize, kSize, 8), 0);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) img->RowPtr(y)[x] = x == kLineX || y == kLineY ? line : ground;
    // The display is rebuilt before the view is told of the new image; OnImageResized(1) also
    // sends zoom and scroll back to their start, so every Load needs SetZoom after it.
    ASSERT_EQ(doc_.slot.MakeDisplay(tag_DISPLAYLUT{}), 0);
    view_->OnImageResized(1);
  }

  QImage Paint() {
    QImage out(box_->viewport()->size(), QImage::Format_RGB32);
    // Red has a gray value of neither 0 nor 255, so any pixel the view leaves unpainted fails the
    // checks below.
    out.fill(Qt::red);
    QPainter p(&out);
    view_->PaintView(p, out.rect());
    return out;
  }

  // Stretch starts at 3, the COLORONCOLOR mode; cases set it to 1 or 2.
  int32_t dspAll_ = 0, grid_ = 0, free_ = 0, cross_ = 1, zoomOpt_ = 0, stretch_ = 3;
  Doc doc_;
  std::unique_ptr<QObject> host_;
  HWINDOW handle_ = nullptr;
  std::unique_ptr<TScrollBox> box_;
  std::unique_ptr<TChildProc> view_;
};

TEST_F(StretchTest, OnePixelLinesAtOneHalfOneQuarterAndOneSixteenth) {
  struct Case {
    int mode;
    uint8_t ground, line;
    bool kept;
  } cases[] = {
      {1, 255, 0, true},    // BLACKONWHITE: dark lines stay
      {2, 0, 255, true},    // WHITEONBLACK: light lines stay
      {1, 0, 255, false},   // AND drops a light line
      {2, 255, 0, false},   // OR drops a dark line
  };
  for (const Case& c : cases) {
    Load(c.ground, c.line);
    stretch_ = c.mode;
    for (int zoom : {512, 256, 64}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " zoom " << zoom);
      view_->SetZoom(zoom);
      ASSERT_EQ(view_->HScroll(), 0);
      ASSERT_EQ(view_->VScroll(), 0);
      const QImage img = Paint();
      // At zoom 256: shown = 160*256/1024 = 40, lineX = 9, lineY = 13.
      const int shown = kSize * zoom / 1024;
      const int lineX = kLineX * zoom / 1024, lineY = kLineY * zoom / 1024;
      for (int y = 0; y < shown; ++y) {
        for (int x = 0; x < shown; ++x) {
          const bool onLine = x == lineX || y == lineY;
          // When the line is dropped the whole shown area must be ground.
          const int want = onLine && c.kept ? c.line : c.ground;
          ASSERT_EQ(qGray(img.pixel(x, y)), want) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(StretchTest, ColorOnColorDropsTheLineAsBefore) {
  Load(255, 0);
  stretch_ = 3;
  for (int zoom : {256, 64}) {  // drawn from the quarter image: every fourth pixel
    view_->SetZoom(zoom);
    const QImage img = Paint();
    const int shown = kSize * zoom / 1024;
    for (int y = 0; y < shown; ++y)
      for (int x = 0; x < shown; ++x) ASSERT_EQ(qGray(img.pixel(x, y)), 255) << zoom << ": " << x << "," << y;
  }
}

TEST_F(StretchTest, TheFittedZoomCombinesToo) {
  Load(255, 0);
  stretch_ = 1;
  // The 100 x 100 client makes the fitted zoom fall below 1024, so the image is reduced under
  // BLACKONWHITE.
  box_->resize(100, 100);
  view_->ToggleWhole();
  ASSERT_TRUE(view_->FitMode());
  const int zoom = view_->Zoom();
  ASSERT_LT(zoom, 1024);
  const QImage img = Paint();
  int dark = 0;
  // Row 3 is counted because it lies away from the horizontal line, so only the vertical line
  // should give a dark pixel.
  for (int x = 0; x < kSize * zoom / 1024; ++x) dark += qGray(img.pixel(x, 3)) == 0;
  EXPECT_EQ(dark, 1);
}

}  // namespace
