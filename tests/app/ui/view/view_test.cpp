#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <functional>
#include <memory>
#include <vector>

#include "mvimage/movrachildimg.h"
#include "mvplatform/usermessages.h"
#include "mvplatform/window.h"
#include "mvview/childproc.h"
#include "qt_test_app.h"

namespace {

struct Doc : ViewDocument {
  CMovraChildImg slot;
  bool empty = false;
  CMovraChildImg* CurrentSlot() const override { return empty ? nullptr : const_cast<CMovraChildImg*>(&slot); }
};

struct Message {
  unsigned id;
  intptr_t w, l;
};

// Gray value shown by image pixel (x, y).
int Value(int x, int y) { return (x * 5 + y * 11) & 0xFF; }

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::TestApp();
    host_ = std::make_unique<QObject>();
    handle_ = WindowAttach(host_.get(), [this](unsigned m, intptr_t w, intptr_t l) {
      messages_.push_back({m, w, l});
      return intptr_t{0};
    });
    box_ = std::make_unique<TScrollBox>();
    box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box_->resize(200, 160);
    box_->show();
    ViewOptions o{&dspAll_, &grid_, &free_, &cross_, &zoomOpt_, &stretch_};
    view_ = std::make_unique<TChildProc>(&doc_, o, handle_, box_.get());
  }

  void Load(int w, int h) {
    Resize(w, h);
    view_->OnImageResized(1);
  }

  // The document's image takes another size (the view is not told).
  void Resize(int w, int h) {
    CMovraImg* img = doc_.slot.GetMain();
    ASSERT_EQ(img->CreateTyped(w, h, 8), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img->RowPtr(y)[x] = static_cast<uint8_t>(Value(x, y));
    ASSERT_EQ(doc_.slot.MakeDisplay(tag_DISPLAYLUT{}), 0);
  }

  QImage Paint() {
    QImage out(box_->viewport()->size(), QImage::Format_RGB32);
    out.fill(Qt::red);
    QPainter p(&out);
    view_->PaintView(p, out.rect());
    return out;
  }

  int32_t dspAll_ = 0, grid_ = 0, free_ = 0, cross_ = 1, zoomOpt_ = 0, stretch_ = 3;
  Doc doc_;
  std::unique_ptr<QObject> host_;
  HWINDOW handle_ = nullptr;
  std::vector<Message> messages_;
  std::unique_ptr<TScrollBox> box_;
  std::unique_ptr<TChildProc> view_;
};

TEST_F(ViewTest, PaintsTheRightPixelsAtSeveralZooms) {
  Load(120, 100);
  struct Row { int zoom; int step; };  // client pixels per image pixel, or image pixels per client
  for (int zoom : {256, 1024, 2048, 8192}) {
    view_->SetZoom(zoom);
    ASSERT_EQ(view_->Zoom(), zoom);
    const QImage img = Paint();
    const int h = view_->HScroll(), v = view_->VScroll();
    for (int cy = 0; cy < 40; cy += 3) {
      for (int cx = 0; cx < 40; cx += 3) {
        int ix = mvview::ToImage(cx, zoom, h), iy = mvview::ToImage(cy, zoom, v);
        if (zoom == 256) {  // the quarter image: every fourth pixel
          ix = ix / 4 * 4;
          iy = iy / 4 * 4;
        }
        if (ix >= 120 || iy >= 100) continue;
        const int want = Value(ix, iy);
        const QRgb got = img.pixel(cx, cy);
        if (zoom == 8192 && (((cx + h) % 8) == 0 || ((cy + v) % 8) == 0)) continue;  // no grid: still skip edges
        EXPECT_EQ(qGray(got), want) << "zoom " << zoom << " at " << cx << "," << cy;
      }
    }
  }
}

TEST_F(ViewTest, PaletteOfTwoLevelImagesShows) {
  Load(40, 30);
  CMovraImg* img = doc_.slot.GetMain();
  for (int i = 1; i < 255; ++i) img->SetPaletteEntry(i, RGBQUAD{0, 0, 0, 0});
  img->RowPtr(0)[0] = 128;
  view_->OnRefreshView(0);  // the picture is rebuilt once per change
  EXPECT_EQ(view_->DisplayPicture().format(), QImage::Format_Indexed8);
  EXPECT_EQ(qGray(Paint().pixel(0, 0)), 0);
}

// The pictures draw from the slot's own rows: an image the document
// replaces or moves without telling the view is drawn from its new rows,
// never from freed ones.
TEST_F(ViewTest, PicturesFollowRowsTheViewWasNotToldOf) {
  Load(120, 100);
  for (int zoom : {1024, 256}) {
    SCOPED_TRACE(zoom);
    view_->SetZoom(zoom);
    CMovraImg* img = doc_.slot.GetMain();
    const int step = zoom == 256 ? 4 : 1;  // the quarter image shows every fourth pixel
    auto shade = [](int x, int y, int round) { return (255 - Value(x, y) + 7 * round) & 0xFF; };
    for (int round = 0; round < 2; ++round) {
      // Round 0: a new block of the same size; round 1: the same block, moved.
      if (round == 0) ASSERT_EQ(img->CreateTyped(120, 100, 8), 0);
      else ASSERT_EQ(img->Resize(120, 104), 0);
      const int height = img->GetDesc().height;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < 120; ++x) img->RowPtr(y)[x] = static_cast<uint8_t>(shade(x, y, round));
      ASSERT_EQ(doc_.slot.MakeDisplay(tag_DISPLAYLUT{}), 0);
      const QImage shown = Paint();
      const int h = view_->HScroll(), v = view_->VScroll();
      const int ix = mvview::ToImage(8, zoom, h) / step * step, iy = mvview::ToImage(8, zoom, v) / step * step;
      EXPECT_EQ(qGray(shown.pixel(8, 8)), shade(ix, iy, round));
    }
  }
}

// Beside the picture the view shows the cross-hatch on white; at small
// zooms the picture is the quarter image, which leaves out the last columns
// and rows that do not make a whole quarter pixel.
TEST_F(ViewTest, BackgroundBesideThePicture) {
  Load(122, 101);
  QImage hatch(box_->viewport()->size(), QImage::Format_RGB32);
  {
    QPainter p(&hatch);
    p.fillRect(hatch.rect(), Qt::white);
    p.fillRect(hatch.rect(), QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::DiagCrossPattern));
  }
  for (int zoom : {256, 512, 1024}) {
    SCOPED_TRACE(zoom);
    view_->SetZoom(zoom);
    const QImage shown = Paint();
    const int width = zoom == 256 ? 120 : 122, height = zoom == 256 ? 100 : 101;
    int background = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        // Pixels the picture covers, wholly or in part.
        const bool picture = x < (width * zoom + 1023) / 1024 && y < (height * zoom + 1023) / 1024;
        if (picture) continue;
        ++background;
        ASSERT_EQ(shown.pixel(x, y), hatch.pixel(x, y)) << x << "," << y;
      }
    EXPECT_GT(background, 0);
  }
}

TEST_F(ViewTest, GridOnlyFromX8) {
  Load(60, 40);
  grid_ = 1;
  view_->SetZoom(4096);
  QImage a = Paint();
  const int h4 = view_->HScroll(), v4 = view_->VScroll();
  const int ex = 8 - h4 % 4, ey = 9 - v4 % 4;  // a pixel's first column, untouched at x4
  EXPECT_EQ(qGray(a.pixel(ex, ey)), Value(mvview::ToImage(ex, 4096, h4), mvview::ToImage(ey, 4096, v4)));
  view_->SetZoom(8192);
  const int h = view_->HScroll(), v = view_->VScroll();
  QImage b = Paint();
  // The first column of every image pixel is inverted, the inside is not.
  const int cx = 8 - h % 8, cy = 8 - v % 8 + 3;
  const int ix = mvview::ToImage(cx, 8192, h), iy = mvview::ToImage(cy, 8192, v);
  EXPECT_EQ(qGray(b.pixel(cx, cy)), 255 - Value(ix, iy));
  EXPECT_EQ(qGray(b.pixel(cx + 3, cy)), Value(ix, iy));
}

TEST_F(ViewTest, CrossAtThePointer) {
  Load(60, 40);
  view_->SetZoom(2048);
  const int h = view_->HScroll(), v = view_->VScroll();
  view_->MouseDown(Qt::LeftButton, QPoint(60 - h % 2, 60 - v % 2));
  view_->MouseUp(Qt::LeftButton, QPoint(61 - h % 2, 61 - v % 2));
  const mvview::Point p = view_->Pointer();
  ASSERT_NE(p.x, mvview::kNoPointer);
  QImage img = Paint();
  // The pointer's client position plus half a zoomed pixel.
  const int x = mvview::ToClient(p.x, 2048, h) + 1, y = mvview::ToClient(p.y, 2048, v) + 1;
  EXPECT_EQ(img.pixel(x - 10, y), qRgb(255, 255, 255));  // white arm
  EXPECT_EQ(img.pixel(x - 10, y - 1), qRgb(0, 0, 0));    // black outline
  EXPECT_EQ(qGray(img.pixel(x, y)), Value(p.x, p.y));    // the centre stays free
  EXPECT_EQ(img.pixel(x, y + 10), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(x - 24, y), qRgb(255, 255, 255));  // start drawn, end left out
  EXPECT_EQ(qGray(img.pixel(x - 1, y)), Value(p.x, p.y));
  EXPECT_NE(img.pixel(x - 25, y), qRgb(255, 255, 255));
}

TEST_F(ViewTest, ClickToleranceAndClickOutside) {
  Load(60, 40);
  view_->MouseDown(Qt::LeftButton, QPoint(10, 10));
  view_->MouseUp(Qt::LeftButton, QPoint(12, 10));
  EXPECT_EQ(view_->Pointer().x, mvview::kNoPointer);
  view_->MouseDown(Qt::RightButton, QPoint(10, 10));
  view_->MouseUp(Qt::RightButton, QPoint(10, 10));
  EXPECT_EQ(view_->Pointer().x, mvview::kNoPointer);
  view_->MouseDown(Qt::LeftButton, QPoint(10, 10));
  messages_.clear();
  view_->MouseUp(Qt::LeftButton, QPoint(11, 9));
  EXPECT_EQ(view_->Pointer(), (mvview::Point{10, 10}));
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().id, UM_POINTERMOVED);
  view_->MouseDown(Qt::LeftButton, QPoint(100, 100));  // outside the 60 x 40 image
  EXPECT_EQ(view_->Pointer().x, mvview::kNoPointer);
}

TEST_F(ViewTest, ZoomCommandsAndTheirLimits) {
  EXPECT_FALSE(view_->ZoomPossible());
  Load(2000, 1000);
  view_->SetZoom(16384);
  EXPECT_FALSE(view_->ZoomInPossible());
  EXPECT_TRUE(view_->ZoomOutPossible());
  view_->ZoomIn();
  EXPECT_EQ(view_->Zoom(), 16384);
  EXPECT_EQ(view_->ZoomText(), "ｘ１６");
  view_->SetZoom(64);
  EXPECT_FALSE(view_->ZoomOutPossible());
  view_->SetZoom(1000);  // not a step
  EXPECT_EQ(view_->Zoom(), 64);
  view_->ZoomByTag(100);
  EXPECT_EQ(view_->Zoom(), 1024);
  view_->ToggleWhole();
  EXPECT_TRUE(view_->FitMode());
  EXPECT_EQ(dspAll_, 1);
  EXPECT_EQ(view_->Zoom(), 102);  // 200 x 160 client: trunc(0.1 * 1024)
  EXPECT_EQ(view_->ZoomText(), "全体 ");
  EXPECT_FALSE(view_->ZoomInPossible());
  EXPECT_FALSE(view_->ZoomOutPossible());
  view_->ToggleWhole();
  EXPECT_FALSE(view_->FitMode());
  EXPECT_EQ(view_->Zoom(), 1024);
  EXPECT_EQ(view_->ZoomText(), "等倍");
}

TEST_F(ViewTest, ThumbAndPositionsStayMultiplesAtX4) {
  Load(300, 300);
  view_->SetZoom(4096);
  QScrollBar* bar = box_->horizontalScrollBar();
  EXPECT_EQ(view_->HScroll() % 4, 0);
  bar->setSliderDown(true);
  bar->setSliderPosition(203);
  bar->triggerAction(QAbstractSlider::SliderMove);
  bar->setSliderDown(false);
  EXPECT_EQ(view_->HScroll() % 4, 0);
  EXPECT_EQ(view_->HScroll(), 200);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view_->HScroll(), 296);
}

TEST_F(ViewTest, StatusTextsAndWheel) {
  Load(300, 300);
  messages_.clear();
  view_->MouseMove(QPoint(5, 6));
  EXPECT_EQ(view_->CoordText(), " X:   5 Y:   6");
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().id, UM_STATUSTEXT);
  view_->MouseWheel(-120);
  EXPECT_EQ(view_->VScroll(), 16);
  view_->MouseWheel(120);
  EXPECT_EQ(view_->VScroll(), 0);
  EXPECT_TRUE(view_->DialogKey(Qt::Key_PageDown, Qt::NoModifier));
  EXPECT_EQ(view_->VScroll(), 16);
}

TEST_F(ViewTest, NewImageResetsZoomPointerAndFit) {
  Load(300, 300);
  view_->SetZoom(4096);
  view_->MouseDown(Qt::LeftButton, QPoint(5, 5));
  view_->MouseUp(Qt::LeftButton, QPoint(5, 5));
  view_->ToggleWhole();
  Load(50, 50);
  EXPECT_EQ(view_->Zoom(), 1024);
  EXPECT_FALSE(view_->FitMode());
  EXPECT_EQ(view_->Pointer().x, mvview::kNoPointer);
  EXPECT_EQ(view_->HScroll(), 0);
}

// In fit mode the zoom follows every size the image takes, so the whole
// image stays in the client; leaving fit mode then reaches every edge.
TEST_F(ViewTest, FitModeRefitsAfterEverySizeChange) {
  box_->resize(500, 400);
  Load(1000, 1000);
  view_->ToggleWhole();
  ASSERT_EQ(view_->Zoom(), 409);  // trunc(0.4 * 1024)
  struct Case {
    int width, height, zoom;
  } cases[] = {
      {2000, 2000, 204},  // trunc(0.2 * 1024): drawn 398 x 398, not 798 x 798
      {2000, 500, 256},   // limited by the width
      {100, 100, 1024},   // never enlarged
      {1000, 1000, 409},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Resize(c.width, c.height);
    view_->OnImageResized(0);
    EXPECT_TRUE(view_->FitMode());
    EXPECT_EQ(view_->Zoom(), c.zoom);
    EXPECT_EQ(box_->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(box_->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(c.width * c.zoom / 1024, 500);  // the whole image on show
    EXPECT_LE(c.height * c.zoom / 1024, 400);
  }
  Resize(2000, 2000);
  view_->OnImageResized(0);
  view_->ToggleWhole();
  EXPECT_EQ(view_->Zoom(), 1024);
  EXPECT_EQ(box_->horizontalScrollBar()->maximum(), 1500);
  EXPECT_EQ(box_->verticalScrollBar()->maximum(), 1600);
}

// A new image shows 1:1 from its top-left corner, with no pointer and no
// read-out of the last image, whatever zoom and scroll the view had.
TEST_F(ViewTest, NewImageStartsAtTheTopLeftWithoutReadOut) {
  box_->resize(500, 400);
  struct Case {
    const char* name;
    std::function<void()> before;
  } cases[] = {
      {"fit", [&] { view_->ToggleWhole(); }},
      {"1/4", [&] { view_->SetZoom(256); }},
      {"1/4 scrolled", [&] {
         view_->SetZoom(256);
         view_->ScrollBox()->horizontalScrollBar()->setValue(200);
         view_->ScrollBox()->verticalScrollBar()->setValue(300);
       }},
      {"x4 at the pointer", [&] {
         view_->SetPointer(2500, 2900);
         view_->SetZoom(4096);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(3000, 3000);
    c.before();
    view_->MouseMove(QPoint(20, 30));
    ASSERT_FALSE(view_->CoordText().empty());
    ASSERT_FALSE(view_->PixelText().empty());
    messages_.clear();
    Load(3000, 3000);
    EXPECT_EQ(view_->Zoom(), 1024);
    EXPECT_EQ(view_->ZoomText(), "等倍");
    EXPECT_FALSE(view_->FitMode());
    EXPECT_EQ(view_->HScroll(), 0);
    EXPECT_EQ(view_->VScroll(), 0);
    EXPECT_EQ(view_->Pointer().x, mvview::kNoPointer);
    EXPECT_EQ(view_->CoordText(), "");
    EXPECT_EQ(view_->PixelText(), "");
    std::vector<unsigned> ids;
    for (const Message& m : messages_) ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<unsigned>{UM_STATUSTEXT, UM_POINTERMOVED, UM_IMAGECHANGED}));
    EXPECT_EQ(qGray(Paint().pixel(0, 0)), Value(0, 0));
    EXPECT_EQ(box_->horizontalScrollBar()->maximum(), 2500);  // every column reachable at 1:1
  }
}

TEST_F(ViewTest, KeysReachTheViewOnceHooked) {
  Load(60, 40);
  view_->SetPointer(3, 3);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(box_.get(), &right);
  EXPECT_EQ(view_->Pointer(), (mvview::Point{3, 3}));  // not hooked yet
  view_->HookWindows(nullptr);
  QApplication::sendEvent(box_.get(), &right);
  EXPECT_EQ(view_->Pointer(), (mvview::Point{4, 3}));
  ASSERT_TRUE(view_->UnhookWindows());
  QApplication::sendEvent(box_.get(), &right);
  EXPECT_EQ(view_->Pointer(), (mvview::Point{4, 3}));
}

constexpr int kSize = 160;
constexpr int kLineX = 37;  // a column no reduction keeps by dropping
constexpr int kLineY = 53;

// The Stretch setting when zooming out: BLACKONWHITE keeps a one-pixel dark
// line (AND of the dropped pixels), WHITEONBLACK a light one (OR),
// COLORONCOLOR drops it.
class StretchTest : public ViewTest {
 protected:
  // A ground of one value with a one-pixel cross of the other.
  void LoadCross(uint8_t ground, uint8_t line) {
    CMovraImg* img = doc_.slot.GetMain();
    ASSERT_EQ(img->CreateTyped(kSize, kSize, 8), 0);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) img->RowPtr(y)[x] = x == kLineX || y == kLineY ? line : ground;
    ASSERT_EQ(doc_.slot.MakeDisplay(tag_DISPLAYLUT{}), 0);
    view_->OnImageResized(1);
  }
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
    LoadCross(c.ground, c.line);
    stretch_ = c.mode;
    for (int zoom : {512, 256, 64}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " zoom " << zoom);
      view_->SetZoom(zoom);
      ASSERT_EQ(view_->HScroll(), 0);
      ASSERT_EQ(view_->VScroll(), 0);
      const QImage img = Paint();
      const int shown = kSize * zoom / 1024;
      const int lineX = kLineX * zoom / 1024, lineY = kLineY * zoom / 1024;
      for (int y = 0; y < shown; ++y) {
        for (int x = 0; x < shown; ++x) {
          const bool onLine = x == lineX || y == lineY;
          const int want = onLine && c.kept ? c.line : c.ground;
          ASSERT_EQ(qGray(img.pixel(x, y)), want) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(StretchTest, ColorOnColorDropsTheLineAsBefore) {
  LoadCross(255, 0);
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
  LoadCross(255, 0);
  stretch_ = 1;
  box_->resize(100, 100);
  view_->ToggleWhole();
  ASSERT_TRUE(view_->FitMode());
  const int zoom = view_->Zoom();
  ASSERT_LT(zoom, 1024);
  const QImage img = Paint();
  int dark = 0;
  for (int x = 0; x < kSize * zoom / 1024; ++x) dark += qGray(img.pixel(x, 3)) == 0;
  EXPECT_EQ(dark, 1);
}

}  // namespace
