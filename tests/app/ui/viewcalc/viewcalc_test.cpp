/*
 * Checks the pure view arithmetic in mvviewcalc: zoom steps with their labels, tags and quarter
 * flags, the fit zoom, client and image coordinates, scroll ranges and positions, arrow-key
 * pointer moves and the status-bar pixel texts. Zoom is a scale in which 1024 is 1:1, as the label
 * 等倍 shows, so 2048 is x2 and 256 is 1/4. Every test feeds fixed rows through free functions, and
 * no test keeps state for another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mvviewcalc/viewcalc.h"

using namespace mvview;

TEST(ZoomTable, StepsLabelsTagsAndQuarter) {
  struct Row { int zoom; const char* label; int tag; int quarter; };
  // The tag is the percentage truncated, so 64 gives 6.25 -> 6 and 128 gives 12.5 -> 12. The
  // quarter flag is the denominator, and only below 1/2.
  const Row rows[] = {{64, "１／１６", 6, 16},  {128, "１／８", 12, 8}, {256, "１／４", 25, 4},
                      {512, "１／２", 50, 0},   {1024, "等倍", 100, 0}, {2048, "ｘ２", 200, 0},
                      {4096, "ｘ４", 400, 0},   {8192, "ｘ８", 800, 0}, {16384, "ｘ１６", 1600, 0}};
  for (const Row& r : rows) {
    ASSERT_NE(ZoomLabel(r.zoom), nullptr) << r.zoom;
    EXPECT_STREQ(ZoomLabel(r.zoom), r.label);
    EXPECT_EQ(ZoomFromTag(r.tag), r.zoom);
    EXPECT_EQ(QuarterFlagFor(r.zoom), r.quarter);
  }
  // Values that are no step's tag, such as 0 and 7, fall back to 1:1.
  EXPECT_EQ(ZoomFromTag(0), 1024);
  EXPECT_EQ(ZoomFromTag(7), 1024);
  // Steps are the powers of two from 64 to 16384, so 32, 32768 and 300 are rejected.
  EXPECT_FALSE(IsZoomStep(32));
  EXPECT_FALSE(IsZoomStep(32768));
  EXPECT_FALSE(IsZoomStep(300));
}

TEST(ZoomTable, QuarterOnlyAtQuarterZoomsAndGridFromX8) {
  // With a zero flag the quarter path is never taken; with flag 4 it is taken only at 256.
  EXPECT_TRUE(UsesQuarter(4, 256));
  EXPECT_FALSE(UsesQuarter(4, 512));
  EXPECT_FALSE(UsesQuarter(0, 256));
  EXPECT_TRUE(UsesQuarter(1, 200));  // fit mode below 1/4
  // The grid needs both the switch and a zoom of at least 8192.
  EXPECT_FALSE(GridVisible(true, 4096));
  EXPECT_TRUE(GridVisible(true, 8192));
  EXPECT_FALSE(GridVisible(false, 16384));
}

TEST(FitZoom, Table) {
  struct Row { int cw, ch, w, h, zoom; };
  const Row rows[] = {
      {500, 400, 2000, 1000, 256},  // width limits: 0.25
      {500, 400, 100, 100, 1024},   // never enlarged
      {15, 400, 2000, 1000, 1024},  // client too small
      {500, 100, 1000, 1000, 102},  // height limits: a = trunc(100 / 1) = 100 -> 0.1
      {500, 400, 100000, 10, 20},   // below 0.02 -> 0.02
      {640, 480, 640, 480, 1024},
      {639, 480, 640, 480, 1022},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CalcFitZoom(r.cw, r.ch, r.w, r.h), r.zoom) << r.cw << "x" << r.ch << " " << r.w << "x" << r.h;
}

TEST(Coordinates, MouseAndImageAtSeveralZoomsAndScrolls) {
  struct Row { int zoom, scroll, client, image; };
  // Image = (client + scroll) * 1024 / zoom, truncated, with scroll in client pixels. At 8192, (7
  // + 64) / 8 = 8.875 gives 8, and at 256, (10 + 5) * 4 = 60.
  const Row rows[] = {
      {1024, 0, 10, 10},    {1024, 30, 10, 40},   {2048, 0, 9, 4},     {2048, 8, 9, 8},
      {8192, 64, 7, 8},     {256, 0, 10, 40},     {256, 5, 10, 60},    {64, 0, 3, 48},
      {16384, 32, 15, 2},   {512, 100, 1, 202},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ToImage(r.client, r.zoom, r.scroll), r.image) << r.zoom << " " << r.scroll;
    // The image point's own pixel contains the client point.
    const int left = ToClient(r.image, r.zoom, r.scroll);
    EXPECT_LE(left, r.client);
  }
  // ToClient is the inverse: 5 * 4 - 8 = 12.
  EXPECT_EQ(ToClient(5, 4096, 8), 12);
  EXPECT_EQ(ToClient(40, 256, 0), 10);
}

TEST(Scroll, RangesPerZoom) {
  struct Row { int zoom, client, size; bool fit; int range; };
  const Row rows[] = {
      {1024, 300, 640, false, 640},
      {2048, 301, 640, false, 301 + 1280 - 2 * 150},  // last position a multiple of 2
      {4096, 300, 100, false, 300 + 400 - 4 * 75},
      {512, 300, 641, false, 321},                     // trunc(320.5 + 0.5)
      {256, 300, 641, false, 160},
      {64, 300, 641, false, 40},
      {4096, 300, 100, true, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(ScrollRange(r.zoom, r.client, r.size, r.fit), r.range) << r.zoom;
}

TEST(Scroll, PositionsStayMultiplesAboveOneToOne) {
  // Above 1:1 a position snaps down to a multiple of k, losing at most k - 1.
  for (int zoom : {2048, 4096, 8192, 16384}) {
    const int k = zoom / 1024;
    for (int pos : {0, 1, 3, 5, 17, 101, 1023}) {
      EXPECT_EQ(SnapToPixel(pos, zoom) % k, 0);
      EXPECT_LE(pos - SnapToPixel(pos, zoom), k - 1);
      EXPECT_EQ(KeepCentre(pos, 301, zoom, 1024) % k, 0);
      // CentrePos may be negative, so only positive results are checked against k.
      EXPECT_EQ(CentrePos(pos, zoom, 301) > 0 ? CentrePos(pos, zoom, 301) % k : 0, 0);
    }
  }
  // At or below 1:1 nothing snaps.
  EXPECT_EQ(SnapToPixel(7, 1024), 7);
  EXPECT_EQ(SnapToPixel(7, 512), 7);
}

TEST(Scroll, KeepCentreAndCentreOn) {
  // Centre 100 + 150 = 250 at 1:1 becomes 500 at x2: position 350.
  EXPECT_EQ(KeepCentre(100, 300, 2048, 1024), 350);
  EXPECT_EQ(KeepCentre(100, 300, 512, 1024), 0);  // negative -> 0
  // (400 + 150) / 2 - 150 = 125.
  EXPECT_EQ(KeepCentre(400, 300, 512, 1024), 125);
  // Overflow-safe for big images at x16.
  EXPECT_EQ(KeepCentre(2000000, 300, 16384, 1024), ((2000000LL + 150) * 16 - 150) / 16 * 16);
  // CentrePos is not clamped: 100 - 300 / 2 = -50.
  EXPECT_EQ(CentrePos(100, 1024, 300), -50);
  EXPECT_EQ(CentrePos(500, 1024, 300), 350);
  EXPECT_EQ(CentrePos(500, 4096, 301), 2000 - 148);  // half 150 -> 148
  // 500 / 4 - 150 = -25.
  EXPECT_EQ(CentrePos(500, 256, 300), -25);
}

TEST(Scroll, VisibleCentre) {
  EXPECT_EQ(VisibleCentre(0, 0, 300, 200, 1024, 1000, 1000), (Point{150, 100}));
  EXPECT_EQ(VisibleCentre(0, 0, 300, 200, 1024, 100, 50), (Point{49, 24}));
  // Scrolled at x2, (200 + 300 / 2) / 2 = 175 and (100 + 200 / 2) / 2 = 100.
  EXPECT_EQ(VisibleCentre(200, 100, 300, 200, 2048, 1000, 1000), (Point{175, 100}));
}

TEST(Pointer, ClickTolerance) {
  // A move of at most 1 on each axis is a click, and 2 on either axis is not.
  EXPECT_TRUE(IsClick(0, 0));
  EXPECT_TRUE(IsClick(1, -1));
  EXPECT_FALSE(IsClick(2, 0));
  EXPECT_FALSE(IsClick(0, -2));
}

TEST(Pointer, ArrowKeysAtEdges) {
  struct Row { Arrow key; Point from; bool moved; Point to; int dx, dy; };
  // Image 10 x 8 at x4, scrolled to (8, 0), client 20 x 16 (5 x 4 pixels).
  const Row rows[] = {
      {Arrow::Left, {0, 3}, false, {0, 3}, 0, 0},
      {Arrow::Left, {3, 3}, true, {2, 3}, 0, 0},
      {Arrow::Left, {2, 3}, true, {1, 3}, -kLine, 0},  // pixel 1 lies left of scroll 8
      {Arrow::Up, {4, 0}, false, {4, 0}, 0, 0},
      {Arrow::Right, {9, 3}, false, {9, 3}, 0, 0},
      {Arrow::Right, {-9999, -9999}, false, {-9999, -9999}, 0, 0},
      {Arrow::Right, {5, 3}, true, {6, 3}, 0, 0},
      {Arrow::Right, {6, 3}, true, {7, 3}, kLine, 0},  // pixel 7 ends at 32 - 8 = 24 > 20
      {Arrow::Down, {4, 7}, false, {4, 7}, 0, 0},
      {Arrow::Down, {4, 3}, true, {4, 4}, 0, kLine},   // pixel 4 ends at 20 > 16
      {Arrow::Down, {4, 2}, true, {4, 3}, 0, 0},
  };
  for (const Row& r : rows) {
    // The pointer stays put at the image's edges and when it lies off the image. A move scrolls by
    // kLine only when the new pixel falls outside the client.
    const ArrowResult a = MovePointer(r.key, r.from, 10, 8, 4096, 8, 0, 20, 16);
    EXPECT_EQ(a.moved, r.moved) << int(r.key) << " " << r.from.x << "," << r.from.y;
    EXPECT_EQ(a.pointer, r.to);
    EXPECT_EQ(a.scrollDx, r.dx);
    EXPECT_EQ(a.scrollDy, r.dy);
  }
}

TEST(Status, PixelTexts) {
  // Three-channel pixels are stored blue first and shown red first. With four channels the first
  // three are reversed and the fourth stays last. 8-bit values show in decimal and hex, 16-bit
  // values in hex only.
  const uint8_t gray[4] = {200, 200, 200, 0};
  const uint8_t bgr[4] = {1, 2, 255, 0};
  const uint8_t ymck[4] = {3, 2, 1, 4};
  const uint16_t g16[4] = {0xABCD, 0xABCD, 0xABCD, 0};
  const uint16_t bgr16[4] = {0x0001, 0x0002, 0xFFFF, 0};
  const uint16_t ymck16[4] = {0x0003, 0x0002, 0x0001, 0x0004};
  struct Row { int bits, ch; const void* p; const char* value; };
  const Row rows[] = {
      {8, 1, gray, " 200 (C8)"},
      {8, 3, bgr, " 255,   2,   1 (FF, 02, 01)"},
      {8, 4, ymck, "   1,   2,   3,   4 (01, 02, 03, 04)"},
      {16, 1, g16, " ABCD"},
      {16, 3, bgr16, " FFFF, 0002, 0001"},
      {16, 4, ymck16, " 0001, 0002, 0003, 0004"},
      {8, 2, gray, ""},
      {4, 1, gray, ""},
  };
  for (const Row& r : rows) {
    const PixelTexts t = PixelStatus(12, 3456, r.bits, r.ch, r.p);
    EXPECT_EQ(t.value, r.value) << r.bits << " " << r.ch;
    // An unsupported depth or channel count blanks the coordinates too.
    EXPECT_EQ(t.coords, *r.value ? " X:  12 Y:3456" : "");
  }
}
